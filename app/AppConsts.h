/*
 * Gives the program one place for its texts and a few related numbers, all compile-time constants
 * with no code behind them. Numbered markers such as %1 are filled in by the caller: they may move
 * within a sentence, but each must keep its number and meaning. SRightsLevels and SOrderStatuses
 * pack a whole list into one string, split by line breaks, and there the position counts: in
 * SRightsLevels «Администратор» has index 0 and «Демо» 6, so a line inserted in the middle would
 * shift the meaning of the numbers after it. Some constants depend on each other, such as a mask
 * and its length, and have to change together.
 */
#pragma once
// The application's texts: captions, labels, hints and messages of its
// windows, word for word as the staff see them, and the names of its
// settings file. Shown through RtlMsg (platform/rtl/RtlConsts.h):
//
//   Caption = RtlMsg(SCaptionLogin);
//   DialogService().MessageBox(RtlMsg(SWrongPassword), RtlMsg(SCaptionError), MB_OK | MB_ICONERROR);

#include "platform/rtl/RtlConsts.h"

// ---- the product and the settings file ----------------------------------------------
constexpr char SProductName[] = "Quorvel";
// From here to SIniDriver the strings are names looked up in the settings file, not words for the
// screen. They must not be translated, and renaming one leaves the values that existing files hold
// under the old name unread.
constexpr char SConfigFileName[] = "Config.ini";
constexpr char SIniSize[] = "Size";
constexpr char SIniWidth[] = "Width";
constexpr char SIniHeight[] = "Height";
constexpr char SIniPosition[] = "Position";
constexpr char SIniX[] = "X";
constexpr char SIniY[] = "Y";
constexpr char SIniMySQL[] = "MySQL";
constexpr char SIniUser[] = "User";
constexpr char SIniPassword[] = "Password";
constexpr char SIniHost[] = "Host";
constexpr char SIniPort[] = "Port";
constexpr char SIniDB[] = "DB";
constexpr char SIniDriver[] = "Driver";

// The filter marker the orders list's filter line starts with.
constexpr char SAppFilterMarker[] = "1=1 AND";

// ---- captions of the windows --------------------------------------------------------
constexpr char SCaptionAbout[] = "О проге";
constexpr char SCaptionUsers[] = "Пользователи";
// The editing titles repeat the list's title with «: Редактирование» typed out, not joined at run
// time. Renaming a book therefore means changing both constants of its pair.
constexpr char SCaptionUsersEdit[] = "Пользователи: Редактирование";
constexpr char SCaptionFixPrice[] = "Виды работ и цены";
constexpr char SCaptionFixPriceEdit[] = "Виды работ и цены: Редактирование";
constexpr char SCaptionLogin[] = "Авторизация";
constexpr char SCaptionDevType[] = "Тип устройства";
constexpr char SCaptionDevTypeEdit[] = "Тип устройства: Редактирование";
constexpr char SCaptionBrand[] = "Бренды";
constexpr char SCaptionBrandEdit[] = "Бренды: Редактирование";
constexpr char SCaptionClient[] = "Клиенты";
constexpr char SCaptionClientEdit[] = "Клиенты: Редактирование";
constexpr char SCaptionConfig[] = "Реквизиты: Редактирование";
constexpr char SCaptionValue[] = "ТМЦ";

// A dialog of a reference book: the main window's caption, " - ", the book.
constexpr char SBookCaption[] = "%1 - %2";
// The main window's caption once the user signed in: " - [" name "]".
constexpr char SSignedInCaption[] = "%1 - [%2]";

// ---- message boxes ------------------------------------------------------------------
constexpr char SCaptionError[] = "Ошибка";
constexpr char SCaptionConfirm[] = "Подтверждение";
constexpr char SCaptionInformation[] = "Информация";
constexpr char SWrongPassword[] = "Неверный пароль";
constexpr char SDeleteRecord[] = "Удалить запись?";

// ---- buttons shared by the dialogs ---------------------------------------------------
constexpr char SButtonOk[] = "Ok";
// Shared text: a change here shows in each dialog that uses the constant, not in one window.
constexpr char SButtonCancel[] = "Отмена";

// ---- the main window ----------------------------------------------------------------
// The menu captions mark with "&" the letter that opens them with Alt (or
// runs them in their open menu).
constexpr char SMenuFile[] = "&Файл";
constexpr char SMenuExit[] = "&Выход";
constexpr char SMenuBooks[] = "&Справочники";
constexpr char SMenuRequisites[] = "&Реквизиты";
constexpr char SMenuClients[] = "&Клиенты";
constexpr char SMenuDevTypes[] = "&Тип устройства";
constexpr char SMenuBrands[] = "&Бренды";
// Marks the second letter, since «&Тип устройства» already uses Т. Two entries of one open menu
// with the same letter would compete for one key.
constexpr char SMenuValues[] = "Т&МЦ";
// Marks В, as «&Выход» does. That is no clash as long as the two stand in different menus; the
// same holds for П in «&Пользователи» and «О &проге».
constexpr char SMenuFixPrice[] = "&Виды работ и цены";
constexpr char SMenuUsers[] = "&Пользователи";
constexpr char SMenuReports[] = "&Отчеты";
constexpr char SMenuAbout[] = "О &проге";

constexpr char STabFix[] = "Ремонт";
constexpr char STabStock[] = "Склад";

constexpr char SHintNewFix[] = "Новый ремонт...";
constexpr char SHintEdit[] = "Изменить...";
constexpr char SHintDelete[] = "Удалить...";
constexpr char SHintPrint[] = "Печать";
constexpr char SHintNewStockIn[] = "Новый документ - оприходование..";
constexpr char SHintNewStockOut[] = "Новый документ - списание...";

constexpr char SPrintIntake[] = "Акт приемки";
constexpr char SPrintIssue[] = "Акт выдачи";
constexpr char SPrintSheet[] = "Лист ремонта";

// ---- the printed forms and the cash report ----------------------------------------------
// The program's own report files (built into it) that are missing or do not read.
constexpr char SReportFileMissing[] = "Нет файла отчета «%1»";
// NewAppReport fills %1 with the report file's name and %2 with the trimmed error text the report
// collected while loading. SReportFileMissing has only the name, as nothing was read.
constexpr char SReportFileBroken[] = "Файл отчета «%1» поврежден: %2";

// The report dialog.
constexpr char SCaptionReport[] = "Отчеты";
constexpr char SReportKind[] = "Вид отчета";
constexpr char SReportKindCash[] = "Касса";
constexpr char SReportKindSalary[] = "Зарплата";
constexpr char SReportPeriod[] = "Период";
constexpr char SReportFrom[] = "С";
constexpr char SReportTo[] = "По";
constexpr char SReportMake[] = "Сформировать";
constexpr char SReportNotReady[] = "Этот отчет еще в разработке";
// %1 is the start and %2 the end of the period. From the 10th to the 1st of one month, for
// example, no moment is both after the start and before the end, so the text explains why the
// result would be empty.
constexpr char SReportPeriodReversed[] =
    "Начало периода (%1) позже его конца (%2): в такой период не попадает ни один заказ. Исправьте даты «С» и «По».";
// Day first, as people read it. The 5th of March begins 05.03 here, while SReportDateFormat puts
// the year first and ends in 03-05. The two are not interchangeable: one is for messages, the
// other for the query.
constexpr char SReportPeriodShownFormat[] = "dd.mm.yyyy";
// The period: the dates as the query and the report title take them.
constexpr char SReportDateFormat[] = "yyyy-mm-dd";
// The leading space lets this be appended straight to a date in SReportDateFormat, giving
// "yyyy-mm-dd 00:00:00". Without it the date and the time would run together.
constexpr char SReportDayStart[] = " 00:00:00";
// Takes in the last day up to its final second. A bare date compares as midnight, which would drop
// nearly all orders of that day.
constexpr char SReportDayEnd[] = " 23:59:59";

// Titles of the orders grid.
constexpr char SColId[] = "ID";
constexpr char SColDate[] = "Дата";
constexpr char SColDevType[] = "Тип устройства";
constexpr char SColBrand[] = "Бренд";
constexpr char SColModel[] = "Модель";
constexpr char SColClient[] = "Клиент";
// Also heads the phone column of the clients list, so a new wording here changes more than the
// orders grid. SColId is shared in the same way by the brands and clients lists.
constexpr char SColPhone[] = "Телефон";
constexpr char SColDateEnd[] = "Дата выдачи";
constexpr char SColUser[] = "Пользователь";
// Titles of the stock grid.
constexpr char SColNumber[] = "#";
constexpr char SColMoveIn[] = "Операция";
constexpr char SColBase[] = "Основание";

// ---- the About box ------------------------------------------------------------------
constexpr char SAboutAuthor[] = "Автор:";
constexpr char SAboutAuthorLine[] = "Команда Quorvel";
constexpr char SAboutContacts[] = "Контакты:";
constexpr char SAboutContactsLine[] = "support@quorvel.example";

// ---- sign-in --------------------------------------------------------------------------
constexpr char SLoginUser[] = "Пользователь";
constexpr char SLoginPassword[] = "Пароль";

// ---- reference books ------------------------------------------------------------------
// The keys of the lists' commands, shown in the tool buttons' hints.
constexpr char SKeyAdd[] = "Insert";
constexpr char SKeyAddOther[] = "Shift+Insert";
// Names two keys for one command, so this is text to read, not a shortcut to parse. Editing it
// changes the hint and does not by itself rebind a key.
constexpr char SKeyEdit[] = "Enter, F2";
constexpr char SKeyDelete[] = "Ctrl+Del";
constexpr char SKeyPrint[] = "Ctrl+P";
constexpr char SHintAdd[] = "Добавить";
constexpr char SHintEditRecord[] = "Редактировать";
constexpr char SHintDeleteRecord[] = "Удалить";
constexpr char SHintAddChild[] = "Добавить дочернюю запись";

// Heads the name column of both the brands and the clients list, so the word has to suit a thing
// as well as a person.
constexpr char SColName[] = "Наименование";
constexpr char SColLogin[] = "Логин";
constexpr char SColUserName[] = "Фамилия Имя";
constexpr char SColRights[] = "Права";
constexpr char SColPhone2[] = "Доп телефон";
constexpr char SColParentId[] = "ID родителя";
// The same words as SColDevType, held separately: changing one leaves the other as it is.
constexpr char SColDeviceType[] = "Тип устройства";
constexpr char SColPrice[] = "Цена";

constexpr char SLabelLogin[] = "Логин";
constexpr char SLabelUserName[] = "Фамилия Имя";
constexpr char SGroupChangePassword[] = "Сменить пароль";
constexpr char SLabelPassword[] = "Пароль";
constexpr char SLabelPasswordAgain[] = "Пароль еще раз";
constexpr char SGroupRights[] = "Права";
// The rights levels, by index (users.rights).
constexpr char SRightsLevels[] = "Администратор\nАудитор\nМенеджер\nИнженер\nПользователь\nГость\nДемо";

constexpr char SLabelClientName[] = "Имя Фамилия";
constexpr char SLabelAddress[] = "Адрес";
constexpr char SLabelPhone[] = "Телефон";
constexpr char SLabelPhone2[] = "Доп. телефон";
constexpr char SLabelComment[] = "Комментарий";
// The phone edits' mask and length.
constexpr char SPhoneMask[] = "+9(999)999-99-99";
// The length of a number written out in full by SPhoneMask: 11 digits plus the five signs "+",
// "(", ")", "-" and "-" make 16. A smaller limit would cut off the last digits, so a change to the
// mask needs a new count here.
constexpr int PhoneMaxLength = 16;

constexpr char SLabelName[] = "Наименование";
constexpr char SLabelParentId[] = "ID родителя";

constexpr char SLabelDeviceType[] = "Тип устройства";
constexpr char SLabelWork[] = "Вид работ";
constexpr char SLabelCost[] = "Стоимость";
constexpr char SLabelDescription[] = "Описание";

constexpr char SLabelInn[] = "ИНН";
constexpr char SLabelOgrn[] = "ОГРН";
constexpr char SLabelSmsApi[] = "Ключ API SMS-сервиса";

// ---- the order editor -----------------------------------------------------------------
constexpr char SCaptionMainEdit[] = "Ремонт: Редактирование";
constexpr char SCaptionMainWorkEdit[] = "Работы: Редактирование";
constexpr char SCaptionPhotoEdit[] = "Фотографии: Редактирование";

// The spaces at both ends belong to the caption: they leave a gap between the words and the frame
// line of the group box. Trimming them would let the line touch the text.
constexpr char SGroupRequisites[] = " Реквизиты ";
constexpr char SGroupClient[] = " Клиент ";
constexpr char SGroupDevice[] = " Устройство ";
constexpr char SGroupDefect[] = " Неисправность ";
constexpr char SGroupWorks[] = " Работы и метериалы ";
constexpr char SGroupTotals[] = "Итого:";
constexpr char SLabelNumber[] = "Номер";
constexpr char SLabelIntakeDate[] = "Дата и время приемки";
constexpr char SLabelStatus[] = "Статус:";
constexpr char SLabelClientFio[] = "ФИО:";
constexpr char SLabelClientAddress[] = "Адрес:";
constexpr char SLabelClientPhone[] = "Телефон:";
constexpr char SLabelDevType[] = "Тип:";
constexpr char SLabelBrand[] = "Бренд:";
constexpr char SLabelModel[] = "Модель:";
constexpr char SLabelSerial[] = "Серийник:";
constexpr char SLabelWarranty[] = "Гарантия (мес)";
constexpr char SLabelSumWork[] = "Работа:";
constexpr char SLabelSumStock[] = "Материалы:";
// The same text as SGroupTotals, which titles a group, while this one labels a single sum.
constexpr char SLabelSumAll[] = "Итого:";
constexpr char STabWorks[] = "Работы";
constexpr char STabValues[] = "Материалы";
constexpr char STabPhotos[] = "Фотографии";
constexpr char STabComment[] = "Примечание";
constexpr char SHintSendSms[] = "Отправить SMS о статусе";
constexpr char SHintAddClient[] = "Добавить нового клиента";
constexpr char SHintArticleCode[] = "Сформировать артикул";
// The statuses of an order, the first one empty.
constexpr char SOrderStatuses[] = "\nПринят\nВ ремонте\nНа согласовании\nЖдем запчасти\nБез ремонта\nГотово\nВыдан";
// Repeats the entry of SOrderStatuses at index 6, counting the empty first entry as 0. Both must
// be spelled alike, or a status picked from the list will not compare equal to this constant.
constexpr char SStatusReady[] = "Готово";
// Repeats the last entry of SOrderStatuses, index 7, under the same rule: reword both or neither.
constexpr char SStatusIssued[] = "Выдан";

constexpr char SColWork[] = "Работа";
constexpr char SColQuantity[] = "Кол-во";
constexpr char SColSumma[] = "Сумма";
constexpr char SColVendor[] = "Артикул";
constexpr char SColFileName[] = "Имя файла";
constexpr char SLabelQuantity[] = "Количество";
constexpr char SLabelPrice[] = "Цена";
constexpr char SLabelFileName[] = "Имя файла";
constexpr char SButtonChoosePhoto[] = "Выбрать фото";

constexpr char SSaveFirst[] = "Для продолжения необходимо сохранить текущую запись. Сохранить?";
constexpr char SSetIssueDate[] = "Установить дату выдачи?";

// ---- stock: the line dialog, the documents, the items catalogue ----------------------
constexpr char SCaptionStockMoveEdit[] = "ТМЦ: Редактирование";
constexpr char SGroupItem[] = "Наименование";
constexpr char SLabelResidue[] = "Остаток:";
constexpr char SLabelQuantityColon[] = "Количество:";
constexpr char SLabelBuyPrice[] = "Цена (закуп.)";
// This label and SLabelBuyPrice have the same wording as the column titles SColRetailPrice and
// SColBuyPrice, so that a price carries one name in the dialog and in the grid. Change them in
// pairs.
constexpr char SLabelRetailPrice[] = "Цена (розн.)";
constexpr char SGroupInformation[] = "Информация";
constexpr char SColBuyPrice[] = "Цена (закуп.)";
constexpr char SColRetailPrice[] = "Цена (розн.)";
// The operations of stock documents (stock.moveIn 1 and 0).
constexpr char SMoveInText[] = "Оприходование";
constexpr char SMoveOutText[] = "Списание";
constexpr char SCaptionStockEdit[] = "Документ";
constexpr char SGroupDocument[] = "Документ";
constexpr char SGroupStockValues[] = "ТМЦ";
constexpr char SLabelDocDate[] = "Дата:";
constexpr char SLabelDocNumber[] = "Номер:";
constexpr char SLabelDocOperation[] = "Операция:";
constexpr char SLabelDocBase[] = "Основание:";
constexpr char SLabelDocComment[] = "Примечание:";
constexpr char SLabelDocUser[] = "Пользователь:";
constexpr char SLabelDocLinked[] = "Связан:";
constexpr char SCaptionValueEdit[] = "ТМЦ: Редактирование";
constexpr char SColResidue[] = "Остаток";
constexpr char SMenuShowAll[] = "Показать всё";
constexpr char SLabelVendor[] = "Артикул";
// An item's article code: the letter, then the id padded with zeros.
constexpr char SArticlePrefix[] = "V";
// Counts the digits alone, without SArticlePrefix: id 42 becomes V000000042, ten characters in
// all. Changing the number gives new codes another length than those already stored or printed.
constexpr int ArticleDigits = 9;

// ---- photos ---------------------------------------------------------------------------
// The photo folder under the current directory at start-up.
constexpr char SPhotoFolderName[] = "photo";
// A new photo's name: the moment of the copy, then the chosen file's extension.
constexpr char SPhotoNameFormat[] = "ddmmyy_hhnnss";
// Pairs of a description and its masks, all separated by "|"; several masks within a pair are
// separated by ";". There are five pairs, and the first covers the four extensions together. The
// compiler joins the two literals into one string, so the break in the middle of the PNG
// description adds nothing to it. A missing "|" would shift every later description into the place
// of a mask.
constexpr char SPhotoFilter[] =
    "All (*.gif;*.png;*.jpg;*.jpeg;)|*.gif;*.png;*.jpg;*.jpeg;|GIF Image (*.gif)|*.gif|Portable Network Graphics "
    "(*.png)|*.png|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg";
// %1 is the photo, %2 the folder and %3 the reason.
constexpr char SPhotoCopyFailed[] = "Не удалось скопировать фото «%1» в папку «%2»: %3";
// This text and the three after it start in lower case because they read on after the colon of
// SPhotoCopyFailed, in the place of %3.
constexpr char SPhotoNoFolder[] = "папка не найдена";
constexpr char SPhotoSizeMismatch[] = "размер копии не совпадает с размером файла";
// SPhotoNameFormat goes down to the second (nn stands for minutes, as mm stands for months), so
// photos copied within one second start from the same name. This is the reason given when there
// are too many of them to tell apart.
constexpr char SPhotoTooMany[] = "слишком много фото одной секунды";
constexpr char SPhotoDiskFull[] = "нет места на диске";
constexpr char SPhotoNotChosen[] = "Фото не выбрано: выберите его кнопкой «Выбрать фото».";
// Here %1 is the file and %2 the folder, in the same order as in SPhotoCopyFailed. The button name
// quoted at the end repeats SButtonChoosePhoto, as it does in SPhotoNotChosen; renaming the button
// means editing all three.
constexpr char SPhotoFileMissing[] = "Файла «%1» нет в папке «%2»: выберите фото кнопкой «Выбрать фото».";
constexpr char SPhotoLoadFailed[] = "Не удалось показать фото «%1»: %2";

// ---- the SMS notice -------------------------------------------------------------------
constexpr char SSmsAsk[] = "Отправить смс уведомление об изменении статуса?";
constexpr char SSmsNoKey[] = "У вас нет ключа API для отправки смс. Введите ключ в настройках программы";
constexpr char SSmsSent[] = "Сообщение успешно отправлено";
// Takes a numeric code, while SSmsTransportFailed takes a reason in words.
constexpr char SSmsFailed[] = "Ошибка отправки сообщения. Код ошибки %1";
constexpr char SSmsTransportFailed[] = "Не удалось отправить сообщение: %1";
// This limit counts characters and the one in SSmsReplyTooLong counts bytes. The units differ for
// Russian text, where a letter takes two bytes in UTF-8.
constexpr char SSmsTextTooLong[] = "Не удалось отправить сообщение: текст длиннее %1 символов";
// In lower case, to serve as the reason in SSmsTransportFailed. Its own %1 is filled first: with a
// limit of 4096 the whole message ends «...сообщение: ответ шлюза длиннее 4096 байт».
constexpr char SSmsReplyTooLong[] = "ответ шлюза длиннее %1 байт";
// Needs four arguments, the first being the repaired device.
constexpr char SSmsReadyText[] = "Ваш %1 отремонтирован! %2, %3, %4";
// Needs three arguments, and here %1 is the service centre, not the device. The argument list of
// SSmsReadyText therefore cannot be reused for this text.
constexpr char SSmsIssuedText[] = "Благодарим за обращение в сервисный центр %1! %2, %3";
// This name and the two below are settings-file names like the SIni group at the top, and the same
// rule holds: never translate them.
constexpr char SIniSms[] = "SMS";
constexpr char SIniUrl[] = "URL";
constexpr char SIniCAFile[] = "CAFile";

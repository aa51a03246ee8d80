#pragma once
// The texts of the SMS notice, apart from the request that carries them: the
// form body, the notices, and the reading of the gateway's reply.
//
//   const QByteArray body = SmsRequestBody(key, SmsDigits(phone), notice);
//   if (SmsReplySucceeded(SmsReplyText(replyBytes, contentType))) ...

#include "platform/rtl/Types.h"

#include <QByteArray>

// ---- the window that shows a notice going ----------------------------------
constexpr char SSmsWindowCaption[] = "Отправка SMS";
constexpr char SSmsStageConnecting[] = "Соединение с шлюзом %1…";
constexpr char SSmsStageSecuring[] = "Установка защищённого соединения с шлюзом %1…";
constexpr char SSmsStageSending[] = "Передача сообщения шлюзу %1…";
constexpr char SSmsStageWaiting[] = "Ожидание ответа шлюза %1…";
constexpr char SSmsElapsed[] = "Прошло %1 с из %2 с";

// ---- why a request failed ----------------------------------------------------
// Each is the cause that follows "Не удалось отправить сообщение: ". %1 is
// the gateway's host unless said otherwise.
constexpr char SSmsErrHostNotFound[] = "адрес шлюза %1 не найден. Проверьте подключение к интернету.";
constexpr char SSmsErrRefused[] = "шлюз %1 отказал в соединении.";
constexpr char SSmsErrUnreachable[] = "шлюз %1 недоступен: нет связи с сетью.";
constexpr char SSmsErrConnect[] = "не удалось соединиться с шлюзом %1.";
constexpr char SSmsErrConnectTimeout[] = "шлюз %1 не ответил на соединение за %2 с.";  // %2 seconds
constexpr char SSmsErrTimeout[] = "шлюз %1 не ответил за %2 с.";                       // %2 seconds
constexpr char SSmsErrTls[] =
    "не удалось установить защищённое соединение с шлюзом %1: шлюз не поддерживает TLS 1.2 или прервал "
    "согласование.";
constexpr char SSmsErrCertificate[] = "сертификат шлюза %1 не прошёл проверку: %2.";  // %2 one of the reasons below
constexpr char SSmsCertSelfSigned[] = "сертификат самоподписанный";
constexpr char SSmsCertUnknownIssuer[] = "издатель сертификата не входит в число доверенных";
constexpr char SSmsCertExpired[] = "срок действия сертификата истёк";
constexpr char SSmsCertNotYetValid[] = "срок действия сертификата ещё не начался";
constexpr char SSmsCertOtherName[] = "сертификат выдан на другое имя";
constexpr char SSmsCertOther[] = "код проверки %1";
constexpr char SSmsErrCAFile[] = "не удалось прочитать файл доверенных сертификатов «%1».";  // %1 the file
constexpr char SSmsErrInsecureRedirect[] = "шлюз %1 перенаправил запрос на незащищённый адрес.";
constexpr char SSmsErrNotHttps[] = "адрес шлюза «%1» должен начинаться с https://.";  // %1 the URL
constexpr char SSmsErrBadUrl[] = "неверный адрес шлюза «%1».";                        // %1 the URL
constexpr char SSmsErrTooManyRedirects[] = "шлюз %1 перенаправил запрос слишком много раз.";
constexpr char SSmsErrNoReply[] = "шлюз %1 закрыл соединение, ничего не ответив.";
constexpr char SSmsErrBroken[] = "связь с шлюзом %1 прервалась.";
constexpr char SSmsErrStatus[] = "шлюз %1 ответил ошибкой HTTP %2.";         // %2 the status
constexpr char SSmsErrStatusText[] = "шлюз %1 ответил ошибкой HTTP %2: %3";  // %3 the gateway's answer
// Refused before any request: the order's client has no number to send to.
constexpr char SSmsNoClient[] = "у заказа не выбран клиент.";
constexpr char SSmsClientGone[] = "клиента заказа больше нет в справочнике.";
constexpr char SSmsNoPhone[] = "у клиента нет телефона.";
constexpr char SSmsErrOther[] = "сбой сети при обращении к шлюзу %1 (libcurl, код %2).";
// The longest part of a gateway's error answer quoted in a message.
constexpr int SmsQuotedReplyLength = 300;

// The longest gateway reply read, in bytes, and the longest text sent, in
// characters: a longer one is refused with an Exception that names the
// limit.
constexpr int SmsMaxReplyBytes = 65536;
constexpr int SmsMaxTextLength = 65536;

// A text form-encoded: blank "+", A-Z a-z 0-9 * - . _ as they are, every
// other character's UTF-8 bytes as %XX (upper-case hex).
QByteArray SmsFormEncode(const String& Text);
// "api_id=" key "&to=" phone "&msg=" text, each encoded.
QByteArray SmsRequestBody(const String& ApiKey, const String& To, const String& Msg);
// The digits 0-9 of a phone, in their order.
String SmsDigits(const String& Phone);
// The notice for a status ("Готово", "Выдан"; empty for any other).
String SmsNoticeText(const String& Status, const String& Model, const String& ShopName, const String& ShopAddress,
                     const String& ShopPhone);
// Success: the reply's first line, without its line end, is exactly "100".
bool SmsReplySucceeded(const String& Reply);
// The reply's text in the character set its content type declares (UTF-8
// when it declares none or one unknown here).
String SmsReplyText(const QByteArray& Body, const QByteArray& ContentType);

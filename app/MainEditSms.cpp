// TfMainEdit: the SMS notice about the order's status.

#include "app/MainEdit.h"

#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/FormParts.h"
#include "app/SmsNotice.h"
#include "dbcontrols/DBComboBoxEh.h"
#include "dbcontrols/DBEditEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Dialogs.h"

void TfMainEdit::DBComboBoxEh1EditButtons0Click(TObject*, bool& Handled) {
  Handled = true;
  if (DialogService().MessageBox(RtlMsg(SSmsAsk), RtlMsg(SCaptionConfirm), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  TADOTable* config = DM->tConfig;
  if (!config->Active()) config->Open();
  // The requisites are open only during the command, whatever happens.
  auto close = ScopeExit([config] { config->Close(); });
  auto requisite = [config](const char* Field) {
    return config->IsEmpty() ? String() : config->FieldByName(QString::fromLatin1(Field))->AsString();
  };
  const String key = requisite("smsApi");
  if (key.isEmpty()) {
    DialogService().MessageBox(RtlMsg(SSmsNoKey), RtlMsg(SCaptionError), MB_OK | MB_ICONERROR);
    return;
  }
  // The number is the one the server holds for the order's own client, not
  // the phone box's: the clients table may stand on another client.
  String refusal;
  const String digits = OrderClientDigits(refusal);
  if (!refusal.isEmpty()) {
    DialogService().MessageBox(RtlMsg(SSmsTransportFailed, refusal), RtlMsg(SCaptionError), MB_OK | MB_ICONERROR);
    return;
  }
  const String text = SmsNoticeText(DBComboBoxEh1->Text(), DBEditEh4->Text(), requisite("name"), requisite("address"),
                                    requisite("phone"));
  // The request runs while a window shows it going: this one keeps painting
  // and the user may cancel. The order is not touched whatever the gateway
  // does.
  if (!fSmsNotice) new TfSmsNotice(this);
  TSmsOutcome outcome;
  if (!fSmsNotice->Send(SmsGatewaySettings(), SmsRequestBody(key, digits, text), outcome))
    return;  // cancelled by the user: nothing more to say
  if (!outcome.Error.isEmpty()) {
    DialogService().MessageBox(outcome.Error, RtlMsg(SCaptionError), MB_OK | MB_ICONERROR);
    return;
  }
  const String reply = outcome.Reply;
  if (SmsReplySucceeded(reply))
    DialogService().MessageBox(RtlMsg(SSmsSent), RtlMsg(SCaptionInformation), MB_OK | MB_ICONINFORMATION);
  else
    DialogService().MessageBox(RtlMsg(SSmsFailed, reply), RtlMsg(SCaptionError), MB_OK | MB_ICONERROR);
}

String TfMainEdit::OrderClientDigits(String& Refusal) {
  Refusal.clear();
  const Variant client = qMainEdit->FieldByName(QStringLiteral("client_id"))->Value();
  if (client.IsNull() || client.AsInteger() <= 0) {
    Refusal = RtlMsg(SSmsNoClient);
    return String();
  }
  TADOQuery* request = DM->qRequest;
  if (request->Active()) request->Close();
  SetStatement(request, "ClientPhone");
  SetParam(request, "id", client.AsInteger());
  request->Open();
  auto close = ScopeExit([request] { request->Close(); });
  if (request->IsEmpty()) {
    Refusal = RtlMsg(SSmsClientGone);
    return String();
  }
  const String digits = SmsDigits(request->FieldByName(QStringLiteral("phone"))->AsString());
  if (digits.isEmpty()) Refusal = RtlMsg(SSmsNoPhone);
  return digits;
}

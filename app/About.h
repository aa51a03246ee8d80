#pragma once
// TfAbout: the About box "О проге" (global fAbout): the emblem, the product
// name in bold, the author and contacts lines, and "Ok".

#include "platform/ui/Forms.h"

class TButton;
class TImage;
class TLabel;

class TfAbout : public TForm {
  RTL_CLASS(TfAbout, TForm)
 public:
  explicit TfAbout(TComponent* AOwner);

  TImage* Image1;
  TLabel* lbProduct;
  TLabel* lbAuthor;
  TLabel* lbAuthorLine;
  TLabel* lbContacts;
  TLabel* lbContactsLine;
  TButton* btnOk;
};

extern TfAbout* fAbout;

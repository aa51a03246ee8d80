{ A script's values past their bounds, and its stack: each refused with a
  script error the program catches, and the program goes on. }
var
  a: Variant;
  s: String;
  i: Integer;

function Down(n: Integer): Integer;
begin
  Result := (1 + (1 + (1 + (1 + (1 + Down(n + 1))))))
end;

begin
  try
    a := VarArrayCreate([0, 1], 12);
    SetLength(a, 100000000)
  except
    Print(ExceptionMessage)
  end;
  try
    s := 'ab';
    for i := 1 to 40 do s := s + s
  except
    Print(ExceptionMessage);
    Print(Length(s))
  end;
  try
    Print(Down(0))
  except
    Print(ExceptionMessage)
  end;
  Print('done')
end.

{ The acceptance program: the same steps in each of the four languages. }
program Acceptance;
uses 'util.pas';
const N = 5; lo = 4; hi = 6;
var
  i, total: Integer;
  s: String;
  p, q: Variant;
  a: array[1..5] of Integer;
  grid: array[3, 2] of Integer;
  t: TTally;
  names: array[0..2] of String;
  letters: array[1..2] of Char;
  big: Int64;
  e: Extended;

function Fact(n: Integer): Integer;
begin
  if n <= 1 then Result := 1 else Result := n * Fact(n - 1)
end;

procedure Swap(var x, y: Variant);
var tmp: Variant;
begin
  tmp := x; x := y; y := tmp
end;

function SumTo(n: Integer): Integer;
  function Half(v: Integer): Integer;
  begin
    Result := v div 2
  end;
var k: Integer;
begin
  Result := 0;
  for k := 1 to n do Result := Result + Half(k * 2)
end;

function Depth(n: Integer): Integer;
begin
  if n = 0 then Result := 0 else Result := Depth(n - 1) + 1
end;

procedure Classify(v: Integer);
begin
  case v of
    1..3: Print('low');
    4, 5: Print('mid')
  else
    Print('high')
  end
end;

begin
  // arithmetic and precedence
  Print(2 + 3 * 4);
  Print((2 + 3) * 4);
  Print(10 - 4 - 3);
  Print(2 * 3 div 4);
  Print(7 mod 3);
  Print(7 / 2);
  Print(-2 * 3);
  Print(not (1 > 2));
  Print(1 shl 3);
  // strings
  s := 'abc' + 'def';
  Print(Length(s));
  Print(Copy(s, 2, 3) + UpperCase('x') + IntToStr(Pos('d', s)));
  s[1] := 'X';
  Print(s);
  // loops of every kind
  for i := 1 to N do a[i] := i * i;
  s := '';
  for i := N downto 1 do s := s + IntToStr(a[i]) + ',';
  Print(s);
  i := 0; total := 0;
  while i < 10 do
  begin
    i := i + 1;
    if i mod 2 = 0 then continue;
    total := total + i
  end;
  Print(total);
  i := 0;
  repeat
    i := i + 1;
    if i = 4 then break
  until i >= 10;
  Print(i);
  // two dimensions
  for i := 0 to 2 do begin grid[i, 0] := i; grid[i, 1] := i * 10 end;
  Print(grid[2, 0] + grid[2, 1]);
  // routines: recursion, var parameters, nested routines
  Print(Fact(N));
  p := 1; q := 'x';
  Swap(p, q);
  Print(p);
  Print(SumTo(4));
  Print(Twice(21));
  // case
  Classify(2); Classify(5); Classify(9);
  // sets
  if 3 in [1, 3..4] then Print('in set');
  if not (7 in [1, 3..4]) then Print('not in set');
  // exceptions
  try
    RaiseException('boom')
  except
    Print(ExceptionMessage)
  end;
  try
    try
      RaiseException('inner')
    finally
      Print('finally')
    end
  except
    Print('caught ' + ExceptionMessage)
  end;
  // with
  t := TTally.Create;
  with t do
  begin
    Add(5);
    Add(7);
    Print(Total)
  end;
  Print(t.Count);
  t.Free;
  // a ";" before the else of a case; names as range bounds
  case N of 0: Print('zero'); else Print('else'); end;
  if N in [lo..hi] then Print('in range');
  case N of lo..hi: Print('range'); end;
  // arrays of strings and characters
  for i := 0 to 2 do names[i] := Chr(Ord('a') + i);
  letters[1] := 'x'; letters[2] := 'y';
  Print(names[0] + names[1] + names[2] + letters[2]);
  // Int64 where a real number is expected
  big := 5000000000;
  e := big;
  Print(FloatToStr(big));
  Print(e / 4);
  // unary minus after an operator
  Print(7 mod (-3));
  Print(N * (-1));
  // deep recursion stops with an error the script catches
  try
    Print(Depth(100000))
  except
    Print(ExceptionMessage)
  end;
  Print(Depth(1000))
end.

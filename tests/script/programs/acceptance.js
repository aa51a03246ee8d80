// The acceptance program: the same steps in each of the four languages.
import "util.js";
var N = 5, lo = 4, hi = 6;
var i, odds, s;
var a[6], grid[3, 2];

function fact(n) {
  if (n <= 1) return 1;
  return n * fact(n - 1);
}

function swap(&x, &y) {
  var tmp = x;
  x = y;
  y = tmp;
}

function sumTo(n) {
  var r = 0;
  for (var k = 1, step = 1; k <= n; k += step) r += k;
  return r;
}

function depth(n) {
  if (n == 0) return 0;
  return depth(n - 1) + 1;
}

function classify(v) {
  switch (v) {
    case 1..3: Print("low");
    case 4, 5: Print("mid");
    default: Print("high");
  }
}

// arithmetic and precedence
Print(2 + 3 * 4);
Print((2 + 3) * 4);
Print(10 - 4 - 3);
Print(2 * 3 div 4);
Print(7 % 3);
Print(7 / 2);
Print(-2 * 3);
Print(!(1 > 2));
Print(1 << 3);
// strings
s = "abc" + "def";
Print(Length(s));
Print(Copy(s, 2, 3) + UpperCase("x") + IntToStr(Pos("d", s)));
s[1] = "X";
Print(s);
// loops of every kind
for (i = 1; i <= N; i++) a[i] = i * i;
s = "";
for (i = N; i >= 1; i--) s = s + IntToStr(a[i]) + ",";
Print(s);
i = 0; odds = 0;
while (i < 10) {
  i++;
  if (i % 2 == 0) continue;
  odds += i;
}
Print(odds);
i = 0;
do {
  i++;
  if (i == 4) break;
} while (i < 10);
Print(i);
// two dimensions
for (i = 0; i <= 2; i++) { grid[i, 0] = i; grid[i, 1] = i * 10; }
Print(grid[2, 0] + grid[2, 1]);
// routines: recursion, var parameters
Print(fact(N));
var p = 1, q = "x";
swap(p, q);
Print(p);
Print(sumTo(4));
Print(twice(21));
// switch
classify(2); classify(5); classify(9);
// sets
if (3 in [1, 3..4]) Print("in set");
if (!(7 in [1, 3..4])) Print("not in set");
// exceptions
try { RaiseException("boom"); } except { Print(ExceptionMessage); }
try {
  try { RaiseException("inner"); } finally { Print("finally"); }
} except {
  Print("caught " + ExceptionMessage);
}
// with
var t = new TTally;
with (t) {
  Add(5);
  Add(7);
  Print(Total);
}
Print(t.Count);
delete t;
// a default after the last case; names as range bounds
switch (N) { case 0: Print("zero"); default: Print("else"); }
if (N in [lo..hi]) Print("in range");
switch (N) { case lo..hi: Print("range"); }
// arrays of strings
var names[3];
for (i = 0; i <= 2; i++) names[i] = Chr(Ord("a") + i);
Print(names[0] + names[1] + names[2] + "y");
// Int64 where a real number is expected
var big = 5000000000;
var e = big;
Print(FloatToStr(big));
Print(e / 4);
// unary minus after an operator
Print(7 % -3);
Print(N * -1);
// deep recursion stops with an error the script catches
try { Print(depth(100000)); } except { Print(ExceptionMessage); }
Print(depth(1000));

// A test module: prolog and epilog report to the program, and it has uninitialised data.
extern "C" void testModuleMark(const char* what, int value);

static int counter[1024];

extern "C" void _prolog() {
  counter[7] += 1;
  testModuleMark("prolog", counter[7]);
}

extern "C" void _epilog() { testModuleMark("epilog", counter[7]); }

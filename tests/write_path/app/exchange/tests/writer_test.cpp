// Tests write files of their own, outside the program.
#include <fstream>
void Write() { std::ofstream("x.txt") << "x"; }

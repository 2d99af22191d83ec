#include <iostream>

int main() {
  std::cout << "zelkov\n";
  return 0;
}

// The demonstration run: a data folder and today's widget snapshot in a demo home.

#include <iostream>
#include <string>
#include <vector>

#include "QuorlDemo/DemoRun.hpp"

int main(int argc, char** argv) {
    return quorl::demo::main(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}

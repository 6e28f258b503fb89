/*
 * Hands the arguments to run_visit, whose result becomes the exit code.
 */
#include "visit/visit_flow.h"

int main(int argc, char** argv) { return kram::run_visit(argc, argv); }

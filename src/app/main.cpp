/*
 * Parses the arguments after the program name and passes the options to Run, whose result becomes
 * the exit code. A parse error goes to stderr and returns 2; help, then version, print to stdout
 * and return 0.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "engine/platform/Application.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseCommandLine(arguments);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "statuefall: %s\n%s", parsed.error.c_str(), app::Usage().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(app::Usage().c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("statuefall %s\n", engine::Application::Version().c_str());
        return 0;
    }
    return app::Run(parsed.options);
}

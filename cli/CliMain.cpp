// vrx5-cli: the drive from a script, on the same engine as the program's windows.

#include <QCoreApplication>
#include <iostream>
#include <string_view>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/CliTexts.h"
#include "cli/Commands.h"

// Parses the arguments before any Qt object exists, so a usage error prints its message and the
// help hint and exits with Exit::Usage, while --help and --version are answered straight away. Any
// other command runs under a QCoreApplication named and versioned as vrx5-cli, and RunCommand's
// result becomes the exit code.
int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    CliOptions options;
    try {
        options = ParseCliOptions(args);
    } catch (const UsageError& error) {
        std::cerr << "vrx5-cli: " << error.what() << '\n' << CliText::TryHelp << '\n';
        return Exit::Usage;
    }
    if (options.help) {
        std::cout << CliText::Usage;
        return Exit::Done;
    }
    if (options.version) {
        std::cout << "vrx5-cli " << VRX5_VERSION << '\n';
        return Exit::Done;
    }
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName("vrx5-cli");
    QCoreApplication::setApplicationVersion(VRX5_VERSION);
    return RunCommand(options, std::cout, std::cerr);
}

/*
 * Looks through the command-line arguments for the registration option and carries it out.
 * Arguments are normalised first, and the first one that yields an exit code ends the search, so
 * later arguments are not looked at.
 */
#include "regcontour.h"

#include "jogmessage.h"

void ShowRegContourResult(const QString &text)
{
    remote::showJogMessage(QStringLiteral("Quillon Engine"), text);
}

std::optional<int> ProcessCommandLineOptions(const QStringList &arguments,
                                             const ShowRegContourMessage &show,
                                             const remote::JogRegistrationPlaces &places)
{
    for (const QString &argument : arguments) {
        QString option = argument.toLower();
        // Only one mark is removed: "/RegContour" becomes "regcontour", while "--regcontour" keeps
        // a dash and matches nothing.
        if (option.startsWith(u'-') || option.startsWith(u'/'))
            option.remove(0, 1);
        if (option.isEmpty())
            continue;
        if (const auto exitCode = HandleCommandLineOption(option, show, places))
            return exitCode;
    }
    return std::nullopt;
}

std::optional<int> HandleCommandLineOption(const QString &option, const ShowRegContourMessage &show,
                                           const remote::JogRegistrationPlaces &places)
{
    if (option != u"regcontour")
        return std::nullopt;
    // Runs before any language file is loaded, so the texts are the English defaults.
    if (!places.administrator) {
        show(QStringLiteral("Installing Contour Device Support needs administrator rights. "
                            "Run \"sudo QuillonEngine regcontour\", or QuillonJogReg."));
        return 1;
    }
    RegisterContourClients(places);
    // Success is judged by testing the registration afterwards, so the message and the exit code
    // both follow from this one result.
    const bool registered = IsContourClientRegistered(places);
    show(registered ? QStringLiteral("Contour Device Support installed successfully.")
                    : QStringLiteral("Installation is unsuccessful!"));
    return registered ? 0 : 1;
}

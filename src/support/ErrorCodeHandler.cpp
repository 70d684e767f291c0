/*
 * Turns a socket error number into a finished English text, chosen by one switch from literals,
 * with no state that changes between calls. A branch that has a text passes its headline and
 * explanation to one helper, so the layout is set in a single place. Nothing is shown or logged
 * here: the caller gets a string and can test isEmpty() to learn whether there is anything to
 * show.
 */
#include "ErrorCodeHandler.h"

namespace ErrorCodeHandler {
namespace {

const QString kLineEnd = QStringLiteral("\n");

// The first line end closes the headline and the second leaves the blank line. Neither argument is
// tested, so an empty explanation would leave two trailing line ends.
QString Message(const QString& headline, const QString& explanation) {
    return headline + kLineEnd + kLineEnd + explanation;
}

} // namespace

QString GetSocketErrorMsg(std::int32_t code) {
    // Every branch returns, so no case runs on into the next. A listed number stands both in its
    // case label and inside the headline literal, so the two have to be changed together.
    switch (code) {
    case 100:
        return Message(QStringLiteral("OpenDriverError (Code 100)"),
                       QStringLiteral("There was an error opening and initializing the socket driver. Either Open "
                                      "Transport (on the Macintosh), or WinSock (on Windows) is not installed, or the "
                                      "version is too early."));
    case 101:
    // Both give a null QString, for which isEmpty() is true. Without their own labels they would
    // reach default and read as unknown errors.
    case 102: return QString();
    case 103:
        return Message(QStringLiteral("NameResolutionError (Code 103)"),
                       QStringLiteral("Unable to resolve the address that was specified. A prime example of this "
                                      "would be a mistyped IP address, or a domain name of an unknown or unreachable "
                                      "host. This could be casued by a lack of an Internet connection if trying to "
                                      "connect to a web site."));
    case 104: return QString();
    case 105:
        return Message(QStringLiteral("AddressInUseError (Code 105)"),
                       QStringLiteral("Cannot use the socket to connect on the port specified, because that port is "
                                      "already in use by another application."));
    case 106:
        return Message(QStringLiteral("InvalidStateError (Code 106)"),
                       QStringLiteral("The socket is not in the proper state to perform the requested option."));
    case 107:
        return Message(QStringLiteral("InvalidPortError (Code 107)"),
                       QStringLiteral("The port specified for the socket to be used is invalid. This could mean that "
                                      "the port number is less than 0, or greater than 65,535. It could also mean that "
                                      "you do not have enough privileges to bind to that port. This happens under Mac "
                                      "OS X and Linux if you are not running as root and try to bind to a port below "
                                      "1024. You can only bind to ports less than 1024 if you have root privileges. A "
                                      "normal 'Admin' user does not have root privileges."));
    case 108:
        // The explanation is itself two paragraphs, so the finished text has three, parted by the
        // same pair of line ends that Message puts after the headline.
        return Message(QStringLiteral("OutOfMemoryError (Code 108)"),
                       QStringLiteral("The application no longer has sufficient memory to use the socket requested.") +
                           kLineEnd + kLineEnd +
                           QStringLiteral("Please quit other applications to free up system memory and then try "
                                          "again."));
    // The codes the program's own HTTP socket adds.
    case 200:
        return Message(QStringLiteral("ConnectionRefusedError (Code 200)"),
                       QStringLiteral("The server refused the connection. It may be down or not taking connections on "
                                      "that port, or the proxy set in the preferences may be wrong."));
    case 201:
        return Message(QStringLiteral("TimedOutError (Code 201)"),
                       QStringLiteral("The server did not answer in time. The network or the server may be slow or "
                                      "busy; please try again later."));
    // Only the number arrives here, so the text can name neither the size of the answer nor the
    // limit.
    case 202:
        return Message(QStringLiteral("ReplyTooLargeError (Code 202)"),
                       QStringLiteral("The server's answer was larger than this program accepts, so it was not read."));
    case 203:
        return Message(QStringLiteral("RedirectRefusedError (Code 203)"),
                       QStringLiteral("The server sent the request on to another address, which this program does not "
                                      "follow."));
    case 204:
        return Message(QStringLiteral("SecureConnectionError (Code 204)"),
                       QStringLiteral("A secure connection to the server could not be made: its certificate could not "
                                      "be verified, or the encryption failed."));
    case 205:
        return Message(QStringLiteral("ConnectionFailedError (Code 205)"),
                       QStringLiteral("The request could not be completed because of a network error. Please check "
                                      "your Internet connection and try again."));
    // Unlike the other codes from 200 up, this one concerns the local disk, so the advice is about
    // space and write access.
    case 206:
        return Message(QStringLiteral("FileError (Code 206)"),
                       QStringLiteral("The answer could not be written to its file. The disk may be full, or the file "
                                      "may not be writable."));
    // The number comes from the argument here, so an unlisted or negative value stays visible: 150
    // gives the headline, a blank line and "Code: 150".
    default: return Message(QStringLiteral("Unknown Socket Error"), QStringLiteral("Code: ") + QString::number(code));
    }
}

} // namespace ErrorCodeHandler

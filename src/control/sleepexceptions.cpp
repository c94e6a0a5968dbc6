#include "control/sleepexceptions.h"

namespace control {

namespace {
// One line per role: the names the applications run under on a Linux desktop
// (the executable's name, as the process table gives it), then the names the
// same role has on other desktops, kept for programs that run under them.
const char *const kExceptionsByRole[][16] = {
    // mail
    {"thunderbird", "thunderbird-bin", "evolution", "geary", "kmail", "kontact", "mailspring", "claws-mail",
     "sylpheed", "betterbird", "Outlook", "Mail"},
    // calendar
    {"gnome-calendar", "korganizer", "merkuro-calendar", "Calendar"},
    // messaging
    {"signal-desktop", "telegram-desktop", "Telegram", "discord", "element-desktop", "whatsapp-for-linux",
     "wasistlos", "pidgin", "hexchat", "fractal", "polari", "slack", "Messages", "WhatsApp"},
    // calls and conferences
    {"zoom", "ZoomLauncher", "teams", "teams-for-linux", "skypeforlinux", "jitsi-meet", "webex", "FaceTime"},
    // music and podcasts
    {"spotify", "rhythmbox", "audacious", "clementine", "strawberry", "lollypop", "elisa", "amarok", "deadbeef",
     "quodlibet", "gnome-music", "gnome-podcasts", "gpodder", "Music", "Podcast"},
    // video players
    {"vlc", "mpv", "totem", "celluloid", "smplayer", "haruna", "dragon", "parole", "kodi", "YouTube Music"},
};
} // namespace

const QStringList &SmartSleepExceptions()
{
    static const QStringList names = [] {
        QStringList all;
        for (const auto &role : kExceptionsByRole)
            for (const char *name : role)
                if (name)
                    all << QString::fromUtf8(name);
        return all;
    }();
    return names;
}

bool IsSmartSleepException(const QString &name)
{
    return SmartSleepExceptions().contains(name, Qt::CaseInsensitive);
}

} // namespace control

#pragma once
// How an application name is shown. A process may name itself anything: blanks
// at its ends, invisible or direction-changing characters, bytes that are not
// UTF-8. Shown as they are, two different names can look the same ("v_clock "
// and "v_clock") or one can look like another; shown escaped, two names never
// look alike. Only the shown text changes: lists, menus and actions keep the
// exact name.

#include <QString>

namespace framework {

// The name with every character that would not show escaped: blanks at either
// end, control, format, invisible and bidirectional characters, spaces other
// than U+0020, unassigned code points and lone surrogates as \uXXXX (or
// \U00XXXXXX), ASCII ones as \xNN, each byte that was not UTF-8 as \xNN, and
// the backslash itself as \\. Different names give different texts.
QString DisplayName(const QString &name);

// DisplayName for a menu entry or button caption: its "&" doubled, so that it
// shows as itself and not as a keyboard mnemonic.
QString MenuText(const QString &name);

} // namespace framework

#pragma once
// The errors the toolbar layer raises. Misuse is reported by throwing, never by
// result codes; every error carries a message and an error number (always 0 here).

#include <QByteArray>
#include <QString>
#include <exception>

namespace ZolToolbar {

class RuntimeException : public std::exception {
public:
    explicit RuntimeException(const QString &message = QString(), int errorNumber = 0)
        : m_message(message), m_errorNumber(errorNumber), m_what(message.toUtf8())
    {
    }
    const QString &Message() const { return m_message; }
    int ErrorNumber() const { return m_errorNumber; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    int m_errorNumber;
    QByteArray m_what;
};

// An object was needed and none was given.
class NilObjectException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// An index outside a list.
class OutOfBoundsException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// An operation that the given object does not support.
class UnsupportedOperationException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

} // namespace ZolToolbar

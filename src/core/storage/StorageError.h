#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace tessarine {

/// Base of every error the history store throws.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An SQLite call failed; carries SQLite's primary and extended result codes.
class DatabaseError : public StorageError {
public:
    DatabaseError(const std::string& message, int code, int extendedCode)
        : StorageError(message), m_code(code), m_extendedCode(extendedCode)
    {}
    int code() const noexcept { return m_code; }
    int extendedCode() const noexcept { return m_extendedCode; }

private:
    int m_code;
    int m_extendedCode;
};

/// The file is not an SQLite database, or holds a schema this program did not create.
/// Raised before anything is written to it.
class IncompatibleDatabaseError final : public StorageError {
public:
    using StorageError::StorageError;
};

/// A migration body failed or left a foreign-key violation behind.
class MigrationError final : public StorageError {
public:
    using StorageError::StorageError;
};

/// A stored row or payload cannot be read back into its record.
class DecodingError final : public StorageError {
public:
    using StorageError::StorageError;
};

/// A folder or blob file could not be created, written or read; carries the errno value
/// when the system gave one (0 otherwise).
class FileSystemError final : public StorageError {
public:
    explicit FileSystemError(const std::string& message, int errorNumber = 0)
        : StorageError(message), m_errorNumber(errorNumber)
    {}
    int errorNumber() const noexcept { return m_errorNumber; }

private:
    int m_errorNumber;
};

/// Why a write to the history failed, in the terms the user is told.
enum class StorageFailureKind { diskFull, notWritable, damaged, other };

/// Sorts an error thrown by the history store (anything else is `other`).
StorageFailureKind storageFailureKind(const std::exception& error);

}  // namespace tessarine

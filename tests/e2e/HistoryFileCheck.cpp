// Checks a history file as a crash may have left it: recovers it from its log as the next
// start would, then runs SQLite's own check and each search index's. Prints what failed.
// Usage: tessarine_e2e_history_check FILE
#include "core/storage/CharacterPairs.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    try {
        SQLite::Database db(argv[1], SQLite::OPEN_READWRITE);
        tessarine::CharacterPairs::registerOn(db);
        SQLite::Statement check(db, "PRAGMA integrity_check");
        bool sound = true;
        while (check.executeStep()) {
            const std::string line = check.getColumn(0).getString();
            if (line != "ok") {
                std::printf("integrity_check: %s\n", line.c_str());
                sound = false;
            }
        }
        for (const char* index : {"clipboard_items_fts", "clipboard_items_pairs"}) {
            try {
                db.exec(std::string("INSERT INTO ") + index + "(" + index + ", rank) VALUES('integrity-check', 1)");
            } catch (const SQLite::Exception& error) {
                std::printf("%s: %s\n", index, error.what());
                sound = false;
            }
        }
        return sound ? 0 : 1;
    } catch (const std::exception& error) {
        std::printf("%s\n", error.what());
        return 1;
    }
}

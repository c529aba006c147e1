#pragma once
// The world's games and players, kept through Qt Sql: in SQLite on one machine (the
// default), or in PostgreSQL, which several servers share. The same schema and queries
// run on both; the schema's changes are numbered migrations applied at start. Every
// write is one transaction, and each thread has a connection of its own, opened again
// when the database comes back after going away.

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

class QSqlQuery;

namespace grimbolt::server {

// One game as a board shows it.
struct BoardEntry {
    std::int64_t id = 0;
    std::int64_t rank = 0;
    QString name;
    QString category;
    std::int32_t score = 0;   // what the game left
    std::int32_t earned = 0;  // the points it earned: what the board ranks by
    std::int32_t ticks = 0;
    std::int32_t seconds = 0;
    QString played;  // the recording's date
};

// A proven game to keep.
struct ProvenGame {
    QByteArray digest;     // SHA-256 of the recording, hex: the same recording is one game
    QByteArray recording;  // its bytes
    QString category;
    std::int32_t score = 0;
    std::int32_t earned = 0;
    std::int32_t ticks = 0;
    std::int32_t seconds = 0;
    QString played;
};

class Store {
  public:
    // `database`: "postgresql://user:password@host:port/name" (a host that is a folder is
    // a Unix socket's), or a path to an SQLite file.
    explicit Store(QString database);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Connects and applies the migrations this server knows and the database lacks.
    bool open(QString* why);
    bool postgres() const { return postgres_; }
    // Whether the database answers now.
    bool reachable();

    enum class Result { Done, Exists, Refused, Down, Enough };
    // Claims a name for the holder of the token whose hash is given: Exists when the
    // name is taken, whatever its case.
    Result claim(const QString& name, const QByteArray& hash);
    // The player's id and name, for a token's hash; Refused when no player has it.
    Result player_of(const QByteArray& hash, std::int64_t* id, QString* name);
    // Keeps a proven game of a player: Done when new, Exists when the same recording is
    // kept already (of any player). Either way `entry` is the game on its board. Enough
    // when the player had `most_a_day` new games kept in the last day.
    Result add(std::int64_t player, const ProvenGame& game, BoardEntry* entry,
               std::int64_t most_a_day = std::numeric_limits<std::int64_t>::max());

    // A board's page, best first; or the entries around a player's best game.
    Result board(const QString& category, std::int64_t offset, int limit,
                 std::vector<BoardEntry>* page);
    Result around(const QString& category, const QString& name, int each_side,
                  std::vector<BoardEntry>* page);
    Result recording(std::int64_t id, QByteArray* bytes);
    Result count(const QString& category, std::int64_t* games);
    // The games a player had kept in the last day.
    Result kept_today(std::int64_t player, std::int64_t* games);
    // Runs a statement of the operator's (or a test's) own, as it stands.
    bool execute(const QString& statement);

  private:
    // The game's rows, in one transaction: Exists when its play is kept already.
    Result insert(QSqlDatabase& d, std::int64_t player, const ProvenGame& game,
                  std::int64_t most_a_day, std::int64_t* id);
    // This thread's connection, open, or an invalid one when the database is away.
    QSqlDatabase db();
    // After a failed query: Down when the database is away (the connection is closed,
    // to be opened again next time), Refused when it answered with an error, which is
    // told unless `expected` (a name or a game that is there already).
    Result failed(QSqlDatabase& db, const QSqlQuery& query, bool expected = false);

    QString database_;
    bool postgres_ = false;
    QString name_;  // the prefix of this store's connections' names
};

}  // namespace grimbolt::server

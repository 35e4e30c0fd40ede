#include "platform/db/script.h"
#include "platform/db/sql_text.h"

#include <gtest/gtest.h>

namespace {

struct ParamCase {
    const char* sql;
    const char* expectedSql;
    QStringList names;
};

TEST(SqlParameters, ParsedOutsideStringsAndComments)
{
    const ParamCase cases[] = {
        {"select * from t where a = :a and b = :B", "select * from t where a = ? and b = ?", {"A", "B"}},
        {"update t set x = :V where id = :ID or parent = :id", "update t set x = ? where id = ? or parent = ?",
         {"V", "ID", "ID"}},
        {"select ':X', \":Y\" from t where a = :Z", "select ':X', \":Y\" from t where a = ?", {"Z"}},
        {"select 'it''s :X' from t where a=:A", "select 'it''s :X' from t where a=?", {"A"}},
        {"select a -- :COMMENT\nfrom t where b = :B", "select a -- :COMMENT\nfrom t where b = ?", {"B"}},
        {"select /* :C1 */ a from t where b = :B_1$", "select /* :C1 */ a from t where b = ?", {"B_1$"}},
        {"select cast('10:30' as time) from t", "select cast('10:30' as time) from t", {}},
        {"select a from t where d = :DATA_INICIO||'x'", "select a from t where d = ?||'x'", {"DATA_INICIO"}},
    };
    for (const ParamCase& c : cases) {
        const auto parsed = db::detail::parseParameters(QString::fromUtf8(c.sql));
        EXPECT_EQ(parsed.sql, QString::fromUtf8(c.expectedSql)) << c.sql;
        EXPECT_EQ(parsed.names, c.names) << c.sql;
    }
}

struct SplitCase {
    const char* script;
    QStringList statements;
};

TEST(SqlScript, SplitsOnTerminatorHonouringSetTerm)
{
    const SplitCase cases[] = {
        {"create table a (x int);\ncreate table b (y int);", {"create table a (x int)", "create table b (y int)"}},
        {"insert into a values (';');  -- ; in comment\n/* ; */ insert into a values (2);",
         {"insert into a values (';')", "insert into a values (2)"}},
        {"SET TERM ^ ;\ncreate procedure p as begin x = 1; y = 2; end^\nSET TERM ; ^\nselect 1 from rdb$database;",
         {"create procedure p as begin x = 1; y = 2; end", "select 1 from rdb$database"}},
        {"set term !! ;\ncreate trigger t for a before insert as begin new.x = 'a!b'; end!!\nset term ; !!",
         {"create trigger t for a before insert as begin new.x = 'a!b'; end"}},
        {"SET SQL DIALECT 3;\nSET NAMES WIN1252;\ncreate table a (x int);\nCOMMIT WORK;\ncommit;",
         {"create table a (x int)"}},
        {"create table a (x int)", {"create table a (x int)"}},
        {"  ;  ; -- nothing\n", {}},
        {"set generator g to 5;", {"set generator g to 5"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(db::splitScript(QString::fromUtf8(c.script)), c.statements) << c.script;
}

} // namespace

TEST(SqlRowsOfStatement, SelectReadsTheRowsAnUpdateOrDeleteAddresses)
{
    const std::pair<const char*, const char*> cases[] = {
        {"UPDATE DEPARTAMENTO SET DESCRICAO = :DESCRICAO WHERE EMPRESA = :OLD_EMPRESA AND CADASTRO = :OLD_CADASTRO",
         "SELECT * FROM DEPARTAMENTO WHERE EMPRESA = :OLD_EMPRESA AND CADASTRO = :OLD_CADASTRO"},
        {"delete from T_FILHO where ID = :OLD_ID", "SELECT * FROM T_FILHO WHERE ID = :OLD_ID"},
        {"update \"PARSIS\" p set p.X = (select max(Y) from Z where Z.A = p.A), p.W = 'WHERE' where p.EMPRESA = :EMPRESA",
         "SELECT * FROM \"PARSIS\" p WHERE p.EMPRESA = :EMPRESA"},
        {"update T set A = :A where ID = :ID returning A", "SELECT * FROM T WHERE ID = :ID"},
        {"update T set A = :A -- where nothing\n where ID = :OLD_ID", "SELECT * FROM T WHERE ID = :OLD_ID"},
        // Nothing to read back: every row, or not a row statement at all.
        {"update T set A = :A", ""},
        {"execute procedure GRAVAR :A", ""},
        {"insert into T (A) values (:A)", ""},
    };
    for (const auto& [sql, expected] : cases)
        EXPECT_EQ(db::detail::selectForRowsOf(QString::fromUtf8(sql)), QString::fromUtf8(expected)) << sql;
}

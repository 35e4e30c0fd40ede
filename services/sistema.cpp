/*
 * Answers the screens' questions to the database through the data module: general reads run on its
 * trgeral transaction, history numbers and rows on trlog_sistema, and functions handed a
 * transaction read in the caller's. The catalogue tests share consultar, which binds names to
 * values and gives back an open query. A history row goes down to GravarLogSistemaEmpresa, which
 * takes a number, cuts the texts to the sizes TamanhoColunaTexto remembers, inserts, commits, and
 * tries again when another station took the number. Numbers are read, not reserved, so two
 * stations can be given the same one.
 */
#include "services/sistema.h"

#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/db/query.h"

#include <QHash>

#include <algorithm>
#include <QMutex>
#include <QSysInfo>

namespace {

// Throws db::Error instead of using a null dm, so callers that already handle database errors
// handle a missing connection too: existeOuAusente turns it into "absent".
Tdm& moduloAtual()
{
    if (!dm)
        throw db::Error(QStringLiteral("Banco de dados não conectado."));
    return *dm;
}

// The default argument is evaluated at each call, so a call without a module uses the dm of that
// moment. The transaction is made active first because an earlier commit or rollback may have
// ended it.
db::Transaction& trGeral(Tdm& modulo = moduloAtual())
{
    modulo.trgeral->ensureActive();
    return *modulo.trgeral;
}

// Runs a one-row catalogue or scratch query on the general transaction.
std::unique_ptr<db::Query> consultar(const QString& sql, const QVariantList& valores, const QStringList& nomes)
{
    // Names and values are paired by position: nomes[0] takes valores[0]. A name without a value
    // gets an invalid QVariant instead of a read past the end of the list.
    auto q = std::make_unique<db::Query>(trGeral(), sql);
    for (int i = 0; i < nomes.size(); ++i)
        q->setValue(nomes[i], valores.value(i));
    q->open();
    return q;
}

// RDB$TYPES names the codes of many catalogue columns, so the join is held to RDB$FIELD_TYPE;
// without that one type code could match several rows. RDB$FIELD_LENGTH counts bytes, not
// characters.
const QString sqlTipoCampo = QStringLiteral(
    "SELECT TRIM(T.RDB$TYPE_NAME) TIPO, F.RDB$FIELD_LENGTH TAMANHO "
    "FROM RDB$RELATION_FIELDS RF "
    "JOIN RDB$FIELDS F ON (RF.RDB$FIELD_SOURCE = F.RDB$FIELD_NAME) "
    "JOIN RDB$TYPES T ON (T.RDB$FIELD_NAME = 'RDB$FIELD_TYPE' AND F.RDB$FIELD_TYPE = T.RDB$TYPE) "
    "WHERE RF.RDB$RELATION_NAME = :TABELA AND RF.RDB$FIELD_NAME = :CAMPO");

// A row whose first column is blank counts as absent, not just an empty result. Database errors
// pass through to the caller.
bool existe(const QString& sql, const QVariantList& valores, const QStringList& nomes)
{
    auto q = consultar(sql, valores, nomes);
    return !q->isEmpty() && !q->field(0).asString().trimmed().isEmpty();
}

// The same for one named value, a failing read taken as absent.
bool existeOuAusente(const QString& sql, const QString& valor, const QString& nome)
{
    try {
        return existe(sql, {valor}, {nome});
    } catch (const db::Error&) {
        return false;
    }
}

} // namespace

QString DataHoraServidor() { return DataHoraServidor(moduloAtual()); }

// Date and time come from one statement on RDB$DATABASE, which holds a single row.
// GravarLogSistemaEmpresa parses this text back with the same pattern, so a change of format here
// must be made there as well.
QString DataHoraServidor(Tdm& modulo)
{
    db::Query q(trGeral(modulo), QStringLiteral("SELECT CURRENT_DATE DATA, CURRENT_TIME HORA FROM RDB$DATABASE"));
    q.open();
    if (q.isEmpty())
        return {};
    return q.field("DATA").asDate().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') +
           q.field("HORA").asTime().toString(QStringLiteral("hh:mm:ss"));
}

int ProximoNumeroLog(int usuario) { return ProximoNumeroLog(moduloAtual(), EmpresaAtual, usuario); }

// Adds one to what BUSCA_ULTIMO_LOG answers: 41 gives 42, no row gives 1. Nothing is locked, so
// the number may be gone by the time it is inserted; the retry in GravarLogSistemaEmpresa covers
// that.
int ProximoNumeroLog(Tdm& modulo, int empresa, int usuario)
{
    modulo.trlog_sistema->ensureActive();
    db::Query q(*modulo.trlog_sistema, QStringLiteral("SELECT S_NUMERO FROM BUSCA_ULTIMO_LOG(:EMPRESA, :USUARIO)"));
    q.setInt("EMPRESA", empresa);
    q.setInt("USUARIO", usuario);
    q.open();
    return (q.isEmpty() ? 0 : q.field(0).asInt()) + 1;
}

void GravarLogSistema(int usuario, int tela, const QString& referencia, const QString& status,
                      const QString& observacao)
{
    // Without a data module the loss goes to the error log and the call returns normally, where
    // moduloAtual would throw into a caller whose save is already done.
    if (!dm) {
        GravarLogErro(QStringLiteral("Histórico do sistema não gravado (") + referencia +
                      QStringLiteral("): banco de dados não conectado."));
        return;
    }
    GravarLogSistema(*dm, usuario, tela, referencia, status, observacao);
}

void GravarLogSistema(Tdm& modulo, int usuario, int tela, const QString& referencia, const QString& status,
                      const QString& observacao)
{
    GravarLogSistemaEmpresa(modulo, EmpresaAtual, usuario, tela, referencia, status, observacao);
}

// Database errors stop here: each one ends in a retry, an error log entry or a message to the
// user. Exceptions of other types still reach the caller.
void GravarLogSistemaEmpresa(Tdm& modulo, int empresa, int usuario, int tela, const QString& referencia,
                             const QString& status, const QString& observacao)
{
    db::Transaction& tr = *modulo.trlog_sistema;
    // One whole attempt, commit included, so that a refusal at the commit is retried just like one
    // at the insert.
    const auto gravar = [&](int numero) {
        const auto texto = [&](const char* coluna, const QString& valor) {
            return AjustarAoTamanhoColuna(tr, QStringLiteral("LOG_SISTEMA"), QLatin1String(coluna), valor);
        };
        // The transaction may have been ended by desfazer after the previous attempt.
        tr.ensureActive();
        db::Query q(tr, QStringLiteral("INSERT INTO LOG_SISTEMA (EMPRESA, USUARIO, NUMERO, DATA, TELA_SISTEMA, "
                                       "REFERENCIA, OBSERVACAO, STATUS) VALUES (:EMPRESA, :USUARIO, :NUMERO, :DATA, "
                                       ":TELA_SISTEMA, :REFERENCIA, :OBSERVACAO, :STATUS)"));
        q.setInt("EMPRESA", empresa);
        q.setInt("USUARIO", usuario);
        q.setInt("NUMERO", numero);
        // The row carries the server's clock, read again at each attempt, so stations with wrong
        // clocks still write comparable dates.
        q.setDateTime("DATA", QDateTime::fromString(DataHoraServidor(modulo), QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        q.setInt("TELA_SISTEMA", tela);
        q.setString("REFERENCIA", texto("REFERENCIA", referencia));
        q.setString("OBSERVACAO", texto("OBSERVACAO", observacao));
        q.setString("STATUS", texto("STATUS", status));
        q.execute();
        tr.commit();
    };
    // Runs inside error handlers: a failing rollback is swallowed so that it does not replace the
    // error being handled.
    const auto desfazer = [&tr] {
        if (tr.isActive()) {
            try {
                tr.rollback();
            } catch (const db::Error&) {
            }
        }
    };
    try {
        // Numbered 1, 2, 3... per company and user. A number another station
        // is storing at the same moment is passed over for the next one, so
        // the row is never lost nor kept waiting.
        int numero = ProximoNumeroLog(modulo, empresa, usuario);
        for (int tentativa = 1;; ++tentativa) {
            try {
                gravar(numero);
                break;
            } catch (const db::Error& e) {
                // A unique violation or a lock conflict means another station holds this number; a
                // new number cures nothing else, so other errors leave at once. The twentieth
                // failed attempt leaves as well.
                if ((!e.isUniqueViolation() && !e.isLockConflict()) || tentativa >= 20)
                    throw;
                // The failed transaction ends before the next read, so ProximoNumeroLog starts a
                // new one that can see rows committed meanwhile.
                desfazer();
                // If 7 was refused and the other station's row is not visible yet, the read
                // answers 7 again; numero + 1 still moves on to 8. If the read already answers 10,
                // 10 is taken.
                numero = std::max(numero + 1, ProximoNumeroLog(modulo, empresa, usuario));
            }
        }
    } catch (const db::Error& e) {
        // Errors of the first number read and those rethrown by the loop both arrive here,
        // possibly with the transaction still open.
        desfazer();
        // Only a database out of reach leaves the row to the error log; any
        // other refusal is told to the user, the caller's save standing.
        if (!modulo.Interbase.isAttached() || e.isNetworkFailure() || e.isShutdown() || e.isEngineUnavailable()) {
            GravarLogErro(QStringLiteral("Histórico do sistema não gravado (") + referencia + QStringLiteral("): ") +
                          e.message());
            return;
        }
        const QString mensagem = QStringLiteral("O histórico do sistema não foi gravado (") + referencia +
                                 QStringLiteral(").\r") + TraduzirExcecao(e).mensagem;
        // The lambda holds mensagem by reference, so it has to finish before this function
        // returns.
        ExecutarNaThreadPrincipal([&mensagem] { MensagemAtencao(mensagem); });
    }
}

// Takes the globals as they stand at the call, so the screen must have set them before.
void GravarLogSistemaAtual() { GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLog, StatusLog, ObservacaoLog); }

// NUMERO wins when the table has both columns. The number is the highest one plus one: 12 gives
// 13, and gaps left by deleted rows are not filled.
int ProximoNumero(const QString& tabela)
{
    QString coluna;
    if (CampoExiste(tabela, QStringLiteral("NUMERO")))
        coluna = QStringLiteral("NUMERO");
    else if (CampoExiste(tabela, QStringLiteral("CADASTRO")))
        coluna = QStringLiteral("CADASTRO");
    else
        throw db::Error(QStringLiteral("A tabela %1 não tem coluna NUMERO nem CADASTRO.").arg(tabela));
    const bool porEmpresa = CampoExiste(tabela, QStringLiteral("EMPRESA"));
    // coluna is one of the two literals above and goes in as it is; the table name comes from the
    // caller, so it is quoted. Quoted names are matched exactly, hence the upper case.
    QString sql = QStringLiteral("SELECT MAX(%1) ULTIMO FROM %2")
                      .arg(coluna, db::Database::quoteIdentifier(tabela.toUpper()));
    if (porEmpresa)
        sql += QStringLiteral(" WHERE EMPRESA = :EMPRESA");
    db::Query q(trGeral(), sql);
    if (porEmpresa)
        q.setInt("EMPRESA", EmpresaAtual);
    q.open();
    // MAX over no rows still returns one row, holding null; that is the case that gives 1.
    return (q.isEmpty() || q.field("ULTIMO").isNull() ? 0 : q.field("ULTIMO").asInt()) + 1;
}

// Rows the caller inserted but has not committed count too: after inserting 5 in this transaction,
// the next call gives 6. The table must have both NUMERO and EMPRESA; unlike ProximoNumero,
// nothing is looked up first.
int ProximoNumeroDaEmpresa(db::Transaction& transacao, const QString& tabela, int empresa)
{
    db::Query q(transacao, QStringLiteral("SELECT MAX(NUMERO) FROM %1 WHERE EMPRESA = :EMPRESA")
                               .arg(db::Database::quoteIdentifier(tabela.toUpper())));
    q.setInt("EMPRESA", empresa);
    q.open();
    return (q.isEmpty() || q.field(0).isNull() ? 0 : q.field(0).asInt()) + 1;
}

// The column read is the one compared, so the final test on it makes a codigo of 0 or less answer
// false even where rows hold that value. FIRST 1 ends the search at the first match.
bool ExisteReferencia(int empresa, int codigo, const QString& coluna, const QString& tabela)
{
    const QString c = db::Database::quoteIdentifier(coluna.toUpper());
    db::Query q(trGeral(), QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE EMPRESA = :EMPRESA AND %1 = :VALOR")
                             .arg(c, db::Database::quoteIdentifier(tabela.toUpper())));
    q.setInt("EMPRESA", empresa);
    q.setInt("VALOR", codigo);
    q.open();
    return !q.isEmpty() && q.field(0).asInt() > 0;
}

// Tries the tables of the type in the order listed and stops at the first that uses the record. A
// tipo that matches no entry, upper and lower case included, answers false, just as an unused
// record does.
bool VerificarRegistroMovimentado(int empresa, int codigo, const QString& tipo)
{
    struct Movimentos {
        const char* tipo;
        const char* coluna;
        std::initializer_list<const char*> tabelas;
    };
    // Every table listed needs an EMPRESA column and the entry's coluna, because ExisteReferencia
    // filters by both. CHEQUE_RECEBIDO stands under two types, searched by a different column in
    // each.
    static const Movimentos todos[] = {
        {"Produto", "PRODUTO",
         {"IT_NOTA", "IT_CONTROLE_INTERNO", "IT_PEDIDO_VENDA", "IT_ORCAMENTO", "IT_ORDEM_PRODUCAO"}},
        {"Material", "MATERIA_PRIMA",
         {"IT_ENTRADA", "IT_REQUISICAO_MATERIAL", "IT_PEDIDO_COMPRA", "IT_COTACAO",
          "IT_REQUISICAO_MATERIAL_CLIENTE"}},
        {"Cliente", "CLIENTE",
         {"RECEBER", "NOTA", "CONTROLE_INTERNO", "PEDIDO_VENDA", "ORCAMENTO", "REQUISICAO_MATERIAL_CLIENTE",
          "ADIANTAMENTO_RECEBIMENTO", "DUPLICATA", "EBCT", "CHEQUE_RECEBIDO"}},
        {"Fornecedor", "FORNECEDOR",
         {"PAGAR", "ENTRADA", "PEDIDO_COMPRA", "COTACAO", "REPRESENTANTE_VENDA", "ADIANTAMENTO_PAGAMENTO",
          "CHEQUE_EMITIDO", "CHEQUE_RECEBIDO"}},
    };
    for (const Movimentos& m : todos) {
        if (tipo != QLatin1String(m.tipo))
            continue;
        for (const char* tabela : m.tabelas)
            if (ExisteReferencia(empresa, codigo, QLatin1String(m.coluna), QLatin1String(tabela)))
                return true;
    }
    return false;
}

// Answers the name of an index flagged unique, not of a column. The table name is matched as
// given, so it must be in the catalogue's case; empty when there is no such index.
QString ChavePrimariaTabela(const QString& tabela)
{
    auto q = consultar(QStringLiteral("SELECT RDB$INDEX_NAME CHAVE_PRIMARIA FROM RDB$INDICES "
                                           "WHERE RDB$RELATION_NAME = :TABELA AND RDB$UNIQUE_FLAG = 1"),
                            {tabela}, {QStringLiteral("TABELA")});
    return q->isEmpty() ? QString() : q->field(0).asString().trimmed();
}

// Goes by the declared PRIMARY KEY constraint and answers the constraint's name, empty for a table
// without one. One leading apostrophe is dropped from it.
QString ObterNomeChavePrimaria(const QString& tabela)
{
    auto q = consultar(QStringLiteral("SELECT ORIGEM.RDB$CONSTRAINT_NAME NOME FROM RDB$RELATION_CONSTRAINTS ORIGEM "
                                           "WHERE ORIGEM.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                           "AND ORIGEM.RDB$RELATION_NAME = :TABELA"),
                            {tabela.toUpper()}, {QStringLiteral("TABELA")});
    if (q->isEmpty())
        return {};
    QString nome = q->field(0).asString();
    if (nome.startsWith(QLatin1Char('\'')))
        nome.remove(0, 1);
    return nome;
}

// RDB$RELATIONS lists views as well, so a view's name also answers true. The name is not
// upper-cased, and a failing read throws.
bool TabelaExiste(const QString& tabela)
{
    return !consultar(QStringLiteral("SELECT RDB$RELATION_NAME NOME_TABELA FROM RDB$RELATIONS "
                                     "WHERE RDB$RELATION_NAME = :NOME_TABELA"),
                      {tabela}, {QStringLiteral("NOME_TABELA")})
                ->isEmpty();
}

// Asks the same catalogue table as TabelaExiste, but a failing read or a missing connection
// answers false instead of throwing.
bool VerificarViewExiste(const QString& view)
{
    return existeOuAusente(
        QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NOME_VIEW"), view,
        QStringLiteral("NOME_VIEW"));
}

bool VerificarTriggerExiste(const QString& trigger)
{
    return existeOuAusente(
        QStringLiteral("SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS WHERE TRIM(RDB$TRIGGER_NAME) = :NOME_TRIGGER"),
        trigger, QStringLiteral("NOME_TRIGGER"));
}

// The index must belong to the given table. Unlike the two tests above, a failing read throws.
bool VerificarIndiceExiste(const QString& tabela, const QString& indice)
{
    return existe(QStringLiteral("SELECT RDB$INDEX_NAME NOME_INDICE FROM RDB$INDICES "
                                 "WHERE RDB$RELATION_NAME = :TABELA AND RDB$INDEX_NAME = :INDICE"),
                  {tabela.toUpper(), indice.toUpper()}, {QStringLiteral("TABELA"), QStringLiteral("INDICE")});
}

// A missing table answers false like a missing column. ProximoNumero builds its query on these
// answers, which is why a failing read must throw and not pass for "no such column".
bool CampoExiste(const QString& tabela, const QString& campo)
{
    return !consultar(QStringLiteral("SELECT RDB$FIELD_NAME NOME_CAMPO FROM RDB$RELATION_FIELDS "
                                     "WHERE RDB$RELATION_NAME = :TABELA AND RDB$FIELD_NAME = :CAMPO"),
                      {tabela.toUpper(), campo.toUpper()}, {QStringLiteral("TABELA"), QStringLiteral("CAMPO")})
                ->isEmpty();
}

QString ObterTipoCampo(const QString& tabela, const QString& campo)
{
    auto q = consultar(sqlTipoCampo, {tabela.toUpper(), campo.toUpper()},
                            {QStringLiteral("TABELA"), QStringLiteral("CAMPO")});
    if (q->isEmpty())
        return {};
    const QString tipo = q->field("TIPO").asString().trimmed();
    static const QHash<QString, QString> nomes = {
        {QStringLiteral("VARYING"), QStringLiteral("String")},
        {QStringLiteral("LONG"), QStringLiteral("Integer")},
        {QStringLiteral("DOUBLE"), QStringLiteral("Double Precision")},
        {QStringLiteral("BLOB"), QStringLiteral("Blob")},
        {QStringLiteral("DATE"), QStringLiteral("Date")},
    };
    // Types outside the list keep the engine's own name: VARYING becomes String, while SHORT stays
    // SHORT.
    return nomes.value(tipo, tipo);
}

// The size is in bytes: a VARCHAR(40) in UTF8 answers 160, where TamanhoColunaTexto answers 40. An
// unknown column answers 0.
int ObterTamanhoCampo(const QString& tabela, const QString& campo)
{
    auto q = consultar(sqlTipoCampo, {tabela.toUpper(), campo.toUpper()},
                            {QStringLiteral("TABELA"), QStringLiteral("CAMPO")});
    return q->isEmpty() ? 0 : q->field("TAMANHO").asInt();
}

QString ObterNomeComputador() { return QSysInfo::machineHostName(); }

namespace {

// Sizes read once per database, table and column.
struct TamanhosColunas {
    // Guards tamanhos, which is reached from whatever thread writes a history row.
    QMutex trava;
    QHash<QString, int> tamanhos;
};

TamanhosColunas& tamanhosColunas()
{
    static TamanhosColunas t;
    return t;
}

} // namespace

int TamanhoColunaTexto(db::Transaction& transacao, const QString& tabela, const QString& coluna)
{
    // The connection string is part of the key so that equal table names in two databases keep
    // their own sizes.
    const QString chave = transacao.database().connectionString() + QLatin1Char('|') + tabela.toUpper() +
                          QLatin1Char('.') + coluna.toUpper();
    TamanhosColunas& t = tamanhosColunas();
    {
        // The lock ends with this block and is not held during the query. Two threads may then
        // both read the same column, which only stores the same size twice.
        QMutexLocker guarda(&t.trava);
        const auto it = t.tamanhos.constFind(chave);
        if (it != t.tamanhos.constEnd())
            return *it;
    }
    transacao.ensureActive();
    db::Query q(transacao, QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH TAMANHO FROM RDB$RELATION_FIELDS RF "
                                          "JOIN RDB$FIELDS F ON (F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE) "
                                          "WHERE RF.RDB$RELATION_NAME = :TABELA AND RF.RDB$FIELD_NAME = :CAMPO"));
    q.setString("TABELA", tabela.toUpper());
    q.setString("CAMPO", coluna.toUpper());
    q.open();
    // RDB$CHARACTER_LENGTH is null for columns that hold no text. That 0 is kept as well, and no
    // entry is ever dropped: a column resized while the program runs keeps its first answer until
    // the next start.
    const int tamanho = q.isEmpty() || q.field("TAMANHO").isNull() ? 0 : q.field("TAMANHO").asInt();
    QMutexLocker guarda(&t.trava);
    t.tamanhos.insert(chave, tamanho);
    return tamanho;
}

QString AjustarAoTamanhoColuna(db::Transaction& transacao, const QString& tabela, const QString& coluna,
                               const QString& texto)
{
    const int tamanho = TamanhoColunaTexto(transacao, tabela, coluna);
    // size() and left() count UTF-16 units, so a character outside the basic plane counts as two
    // and the result never holds more characters than the column.
    return tamanho > 0 && texto.size() > tamanho ? texto.left(tamanho) : texto;
}

#include "services/numeracao.h"

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/repeticao.h"
#include "services/sistema.h"

#include <algorithm>
#include <optional>

ErroNumeroTomado::ErroNumeroTomado(const QString& registro, int numero)
    : std::runtime_error(QStringLiteral("%1 Nº %2: outra estação gravou este número ao mesmo tempo que esta, e "
                                        "também os números seguintes. Nada foi gravado: tente novamente.")
                             .arg(registro.trimmed())
                             .arg(numero)
                             .toStdString())
{
}

namespace {

void executar(db::Transaction& tr, const QString& sql)
{
    tr.executeImmediate(sql);
}

// What a failed try wrote goes; a transaction the failure ended has nothing left.
void desfazerTentativa(db::Transaction& tr)
{
    if (!tr.isActive())
        return;
    try {
        executar(tr, QStringLiteral("ROLLBACK TO SAVEPOINT NUMERO_LIVRE"));
        executar(tr, QStringLiteral("RELEASE SAVEPOINT NUMERO_LIVRE"));
    } catch (const db::Error&) {
        // The error of the try says more than a failed undo.
    }
}

} // namespace

bool ChaveDoNumero(db::Transaction& tr, const db::Error& erro, const QString& tabela, const QString& campo)
{
    // The engine names the constraint (a primary or unique key) or the
    // unique index first.
    if (erro.arguments().isEmpty() || !tr.isActive())
        return true;
    const QString nome = erro.arguments().first().trimmed();
    db::Query q(tr, QStringLiteral(
                        "SELECT TRIM(I.RDB$RELATION_NAME) AS TABELA, TRIM(S.RDB$FIELD_NAME) AS CAMPO "
                        "FROM RDB$INDICES I LEFT JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                        "WHERE I.RDB$INDEX_NAME = :NOME OR I.RDB$INDEX_NAME = (SELECT C.RDB$INDEX_NAME FROM "
                        "RDB$RELATION_CONSTRAINTS C WHERE C.RDB$CONSTRAINT_NAME = :NOME)"));
    q.setString(QStringLiteral("NOME"), nome);
    q.open();
    if (q.isEmpty())
        return true;
    for (q.first(); !q.eof(); q.next()) {
        if (!tabela.isEmpty() && q.field(0).asString().compare(tabela, Qt::CaseInsensitive) != 0)
            return false;
        if (q.field(1).asString().compare(campo, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TravarNumeracao(db::Transaction& tr, const QString& escopo, const QString& registro)
{
    repeticao::repetirNaTransacao(tr, QStringLiteral("TRAVA_NUMERACAO"), QStringLiteral("Numeração de ") + registro, [&] {
        db::Query u(tr, QStringLiteral("UPDATE NUMERACAO SET ESCOPO = ESCOPO WHERE ESCOPO = :ESCOPO"));
        u.setString(QStringLiteral("ESCOPO"), escopo);
        try {
            if (u.execute() > 0)
                return;
        } catch (const db::Error& e) {
            if (e.isLockConflict() && AoEncontrarNumeracaoTravada)
                AoEncontrarNumeracaoTravada(escopo);
            throw;
        }
        // Two stations making the row at once: the second is refused by the
        // key and tries again, then waits on the row the first made.
        db::Query i(tr, QStringLiteral("INSERT INTO NUMERACAO (ESCOPO) VALUES (:ESCOPO)"));
        i.setString(QStringLiteral("ESCOPO"), escopo);
        i.execute();
    });
}

int GravarComNumeroLivre(db::Transaction& tr, const NumeracaoLivre& n, int desejado,
                         const std::function<void(int)>& gravar)
{
    tr.ensureActive();
    // "Pedido de Clientes..." names the record as "Pedido de Clientes".
    QString registro = n.registro.trimmed();
    while (registro.endsWith(QLatin1Char('.')))
        registro.chop(1);
    // A number to write as asked; none: the next one is drawn.
    std::optional<int> numero;
    if (desejado > 0 || (desejado == 0 && n.zeroValido))
        numero = desejado;
    int recusado = 0;
    for (int tentativa = 1;; ++tentativa) {
        executar(tr, QStringLiteral("SAVEPOINT NUMERO_LIVRE"));
        try {
            if (!n.escopoTrava.isEmpty())
                TravarNumeracao(tr, n.escopoTrava, registro);
            if (!numero || (n.ocupado && n.ocupado(*numero)))
                // A number another station holds in an open transaction is
                // not in the highest number read: the draw goes past it.
                numero = std::max(n.proximo(), recusado + 1);
            if (AntesGravarNumeroLivre)
                AntesGravarNumeroLivre(*numero);
            gravar(*numero);
            if (AposGravarNumeroLivre)
                AposGravarNumeroLivre(*numero);
            executar(tr, QStringLiteral("RELEASE SAVEPOINT NUMERO_LIVRE"));
            return *numero;
        } catch (const db::Error& e) {
            desfazerTentativa(tr);
            // Another key (a period, a document's own identity) holds a row
            // already stored under another number: no number drawn again
            // would pass it.
            if (!e.isUniqueViolation() || !ChaveDoNumero(tr, e, n.tabela, n.campo))
                throw;
            if (tentativa >= TentativasNumeroLivre)
                throw ErroNumeroTomado(registro, numero.value_or(0));
            recusado = std::max(recusado, numero.value_or(0));
            numero.reset();
        } catch (...) {
            desfazerTentativa(tr);
            throw;
        }
    }
}

int GravarComProximoNumeroDaEmpresa(db::Transaction& tr, const QString& tabela, int empresa, const QString& registro,
                                    int desejado, const std::function<void(int)>& gravar)
{
    // The number also goes into the rows written with the document (its
    // titles, its items), under the same column name.
    NumeracaoLivre n(QString(), QStringLiteral("NUMERO"));
    n.registro = registro;
    n.proximo = [&] { return ProximoNumeroDaEmpresa(tr, tabela, empresa); };
    return GravarComNumeroLivre(tr, n, desejado, gravar);
}

int ProximoCodigoItem(db::Transaction& tr, int empresa)
{
    db::Query q(tr, QStringLiteral("SELECT MAX(CADASTRO) FROM PRODUTO WHERE EMPRESA = :EMPRESA"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.open();
    return std::max(q.field(0).asInt() + 1, CodigoItemLivre + 1);
}

QString RecusaItemLivreEntrada(const QString& descricao, QChar quebra)
{
    return QStringLiteral("O Item  ") + descricao + quebra +
           QStringLiteral("não pode ser Utilizado no Lançamento da Nota Fiscal.") + quebra +
           QStringLiteral("Pressione a Tecla F4 para Selecionar outro Material.") + quebra +
           QStringLiteral("O código 1 é reservado ao item livre dos documentos. Um Produto cadastrado com ele é "
                          "duplicado para outro código com F12 no \"Cadastro de Produtos\"; lance o novo código.");
}

int ProximoNumeroPedido(db::Transaction& tr, int empresa, bool sequencialUnico)
{
    db::Query q(tr, sequencialUnico ? QStringLiteral("SELECT MAX(NUMERO) FROM PEDIDO_VENDA")
                                    : QStringLiteral("SELECT MAX(NUMERO) FROM PEDIDO_VENDA WHERE EMPRESA = :EMPRESA"));
    if (!sequencialUnico)
        q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.open();
    return (q.isEmpty() || q.field(0).isNull() ? 0 : q.field(0).asInt()) + 1;
}

int InserirPedidoNumerado(db::Transaction& tr, int empresa, bool sequencialUnico, int desejado,
                          const std::function<void(int numero)>& gravar)
{
    NumeracaoLivre n(QString(), QStringLiteral("NUMERO"));
    n.registro = QStringLiteral("Pedido de Venda");
    n.proximo = [&] { return ProximoNumeroPedido(tr, empresa, sequencialUnico); };
    if (sequencialUnico) {
        n.escopoTrava = QStringLiteral("PEDIDO_VENDA");
        n.ocupado = [&](int numero) {
            db::Query q(tr, QStringLiteral("SELECT FIRST 1 1 FROM PEDIDO_VENDA WHERE NUMERO = :N"));
            q.setInt(QStringLiteral("N"), numero);
            q.open();
            return !q.isEmpty();
        };
    }
    return GravarComNumeroLivre(tr, n, desejado, gravar);
}

#include "printing/geracao_codigo_barra.h"

#include "frames/ponto_salvamento.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/funcoes_negocio.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"

#include <stdexcept>

#include <QThread>

namespace {

// The company's count of codes drawn under a prefix. It only rises: a code
// handed out once (printed on labels, sent as a product's GTIN) is never
// drawn again, also after its row is deleted. Created on first use, from its
// own transaction, at nothing: the caller takes it past the codes on file.
QString sequenciaEan13(const db::Database& banco, int empresa, const QString& prefixo)
{
    const QString nome = QStringLiteral("EAN13_%1_%2").arg(empresa).arg(prefixo);
    if (banco.generators().contains(nome))
        return nome;
    try {
        db::Transaction tr(banco);
        // The name is made of the program's numbers, never of typed text.
        db::Query c(tr, QStringLiteral("CREATE SEQUENCE %1 START WITH 0").arg(db::Database::quoteIdentifier(nome)));
        c.setParamCheck(false);
        c.execute();
        tr.commit();
    } catch (const db::Error&) {
        // Another station created it at the same moment.
        if (!banco.generators().contains(nome))
            throw;
    }
    return nome;
}

qint64 avancarSequencia(db::Transaction& tr, const QString& nome, qint64 passo)
{
    db::Query q(tr, QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE")
                        .arg(db::Database::quoteIdentifier(nome))
                        .arg(passo));
    q.setParamCheck(false);
    q.open();
    return q.field(0).asInt64();
}

} // namespace

QString GerarCodigoBarraEan13(db::Transaction& transacao)
{
    db::Query parametros(transacao, QStringLiteral("SELECT PREFIXO_CODIGO_BARRA_EAN_13 FROM PARSIS "
                                                   "WHERE EMPRESA = :EMPRESA WITH LOCK"));
    parametros.setInt("EMPRESA", EmpresaAtual);
    parametros.open();
    const qint64 valorPrefixo = parametros.isEmpty() ? 0 : parametros.field("PREFIXO_CODIGO_BARRA_EAN_13").asInt64();
    const QString prefixo = valorPrefixo > 0 ? QString::number(valorPrefixo) : QString();
    const int n = 12 - static_cast<int>(prefixo.size());
    if (prefixo.isEmpty() || n <= 0)
        throw std::invalid_argument("Prefixo do código de barras EAN-13 ausente ou com mais de 11 dígitos.");

    db::Query q(transacao, QStringLiteral("SELECT MAX(CODIGO_BARRA) ULTIMO FROM PRODUTO_CODIGO_BARRA "
                                          "WHERE EMPRESA = :EMPRESA AND CODIGO_BARRA STARTING WITH :PREFIXO "
                                          "AND CODIGO_BARRA SIMILAR TO '[0-9]{13}'"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setString("PREFIXO", prefixo);
    q.open();
    const qint64 maiorGuardado = q.field("ULTIMO").isNull() ? 0 : q.field("ULTIMO").asString().mid(prefixo.size(), n).toLongLong();
    // Drawn from the count, and past any code stored without it (typed in
    // the grid, or from before the count existed), under the company's lock.
    const QString sequencia = sequenciaEan13(transacao.database(), EmpresaAtual, prefixo);
    qint64 proximo = avancarSequencia(transacao, sequencia, 1);
    if (proximo <= maiorGuardado)
        proximo = avancarSequencia(transacao, sequencia, maiorGuardado + 1 - proximo);
    const QString noves(n, QLatin1Char('9'));
    // Told by GerarNaTransacao once the run is discarded and the range let go.
    if (proximo > noves.toLongLong())
        throw RecusaDoPasso(QStringLiteral("O Sistema Atingiu o Limite Máximo de ") + noves
                            + QStringLiteral(" Códigos de Barra do Prefixo ") + prefixo
                            + QStringLiteral("\rImpossível Gerar o Código de Barra. Verifique..."));
    const QString doze = prefixo + QString::number(proximo).rightJustified(n, QLatin1Char('0'));
    return doze + QString::number(DigitoVerificadorEan13(doze));
}

void GerarNaTransacao(db::Transaction& tr, const std::function<void()>& gerar)
{
    try {
        gerar();
        tr.commitRetaining();
    } catch (const RecusaDoPasso& recusa) {
        tr.rollback();
        MensagemAtencao(recusa.mensagem());
        throw ui::SilentAbort();
    } catch (...) {
        tr.rollback();
        throw;
    }
}

bool GeracaoCodigoBarraConfigurada()
{
    const Parsis& parametros = ParsisEmpresaAtual();
    if (!parametros.ativo(parsis::Coluna::GERA_CODIGO_BARRA)) {
        MensagemAtencao(QStringLiteral("O Sistema não está Configurado para Gerar o Código de Barra do Produto. "
                                       "Verifique..."));
        return false;
    }
    if (parametros.inteiro(parsis::Coluna::PREFIXO_CODIGO_BARRA_EAN_13) < 1) {
        MensagemAtencao(QStringLiteral("Prefixo do Código de Barra EAN 13 não Configurado no Sistema.\r"
                                       "Impossível Gerar o Código de Barra do Produto."));
        return false;
    }
    return true;
}

QStringList ParametrosTransacaoGeracao()
{
    return db::readCommittedLockTimeout(30);
}

int UltimoSeqCodigoBarra(db::Transaction& tr, int produto)
{
    db::Query q(tr, QStringLiteral("SELECT MAX(SEQ) ULTIMO FROM PRODUTO_CODIGO_BARRA "
                                   "WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("PRODUTO", produto);
    q.open();
    return q.field("ULTIMO").asInt();
}

QString InserirCodigoBarraGerado(db::Transaction& tr, int produto, const QString& descricao, int cor,
                                 const QString& tamanho, bool comCorTamanho)
{
    for (int tentativa = 1;; ++tentativa) {
        PontoSalvamento ponto(tr, "GERACAO_CODIGO_BARRA");
        const QString codigo = GerarCodigoBarraEan13(tr);
        db::Query ins(tr, comCorTamanho
                              ? QStringLiteral("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, "
                                               "DESCRICAO, COR, TAMANHO, SALDO) VALUES (:EMPRESA, :PRODUTO, :SEQ, "
                                               ":CODIGO_BARRA, :DESCRICAO, :COR, :TAMANHO, 0)")
                              : QStringLiteral("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, "
                                               "DESCRICAO, SALDO) VALUES (:EMPRESA, :PRODUTO, :SEQ, :CODIGO_BARRA, "
                                               ":DESCRICAO, 0)"));
        ins.setInt("EMPRESA", EmpresaAtual);
        ins.setInt("PRODUTO", produto);
        ins.setInt("SEQ", UltimoSeqCodigoBarra(tr, produto) + 1);
        ins.setString("CODIGO_BARRA", codigo);
        ins.setString("DESCRICAO", descricao);
        if (comCorTamanho) {
            ins.setInt("COR", cor);
            ins.setString("TAMANHO", tamanho);
        }
        try {
            ins.execute();
            ponto.concluir();
            return codigo;
        } catch (const db::Error& e) {
            if (!e.isUniqueViolation() || tentativa >= 5)
                throw;
        }
        QThread::msleep(50);
    }
}

QStringList GerarCodigosGrade(db::Transaction& tr, int produto, int cor)
{
    db::Query p(tr, QStringLiteral("SELECT P.DESCRICAO, G.* FROM PRODUTO P JOIN GRADE_PRODUTO G "
                                   "ON G.EMPRESA = P.EMPRESA AND G.CADASTRO = P.GRADE_PRODUTO "
                                   "WHERE P.EMPRESA = :EMPRESA AND P.CADASTRO = :PRODUTO"));
    p.setInt("EMPRESA", EmpresaAtual);
    p.setInt("PRODUTO", produto);
    p.open();
    QStringList criados;
    if (p.isEmpty())
        return criados;
    const QString descricao = p.field("DESCRICAO").asString();
    for (int i = 1; i <= 15; ++i) {
        const QString tamanho =
            p.field(QStringLiteral("TAMANHO_%1").arg(i, 2, 10, QLatin1Char('0'))).asString();
        if (tamanho.trimmed().isEmpty())
            continue;
        db::Query existe(tr, QStringLiteral("SELECT FIRST 1 1 X FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :EMPRESA "
                                            "AND PRODUTO = :PRODUTO AND COR = :COR AND TAMANHO = :TAMANHO"));
        existe.setInt("EMPRESA", EmpresaAtual);
        existe.setInt("PRODUTO", produto);
        existe.setInt("COR", cor);
        existe.setString("TAMANHO", tamanho);
        existe.open();
        if (!existe.isEmpty())
            continue;
        criados << InserirCodigoBarraGerado(tr, produto, descricao, cor, tamanho, true);
    }
    return criados;
}

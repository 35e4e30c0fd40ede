#include "sales/faturamento_manual_pedido.h"

#include "sales/pendencia_item_pedido.h"

#include "sales/acoes_pedido_venda.h"
#include "sales/pedido_venda.h"
#include "services/globais.h"
#include "services/sistema.h"
#include "platform/db/error.h"
#include "platform/db/query.h"

#include <QRegularExpression>

namespace {

void executarFaturamentoManual(db::Transaction& tr, const QString& sql, int empresa, int pedido)
{
    db::Query q(tr, sql);
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), pedido);
    q.execute();
}

void faturarItensPedidoManual(db::Transaction& tr, int empresa, int pedido)
{
    executarFaturamentoManual(tr,
                              QStringLiteral("UPDATE IT_PEDIDO_VENDA SET QUANTIDADE_FATURADA = QUANTIDADE, A_FATURAR = 0, "
                                             "LAST_A_FATURAR = 0 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"),
                              empresa, pedido);
}

void zerarFaturadoItensPedidoManual(db::Transaction& tr, int empresa, int pedido)
{
    executarFaturamentoManual(tr,
                              QStringLiteral("UPDATE IT_PEDIDO_VENDA SET QUANTIDADE_FATURADA = 0 "
                                             "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"),
                              empresa, pedido);
}

// The order's status, locked; empty when the order is gone.
std::optional<QString> travarStatusPedidoManual(db::Transaction& tr, int empresa, int pedido)
{
    db::Query q(tr, QStringLiteral("SELECT STATUS FROM PEDIDO_VENDA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                   "WITH LOCK"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), pedido);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.field(0).asString();
}

// Runs one order's writes in a transaction of its own; a lock held by another
// station or a status changed since it was read write nothing.
ResultadoPedidoManual gravarPedidoManual(const db::Database& banco, int empresa, int pedido, const QString& statusLido,
                                         const std::function<QString(db::Transaction&)>& escrever)
{
    ResultadoPedidoManual r;
    try {
        db::Transaction tr(banco, db::readCommittedNoWait());
        tr.start();
        const auto status = travarStatusPedidoManual(tr, empresa, pedido);
        if (!status || *status != statusLido) {
            r.mensagem = MensagemPedidoAlteradoOutroUsuario;
            return r;
        }
        r.mensagem = escrever(tr);
        if (!r.mensagem.isEmpty())
            return r;
        tr.commit();
    } catch (const db::Error& e) {
        if (!e.isLockConflict())
            throw;
        r.mensagem = MensagemPedidoAlteradoOutroUsuario;
        return r;
    }
    r.gravado = true;
    return r;
}

// The header update, guarded by the status read.
void atualizarCabecalhoManual(db::Transaction& tr, int empresa, int pedido, const QString& statusLido,
                              const QString& sets, const std::function<void(db::Query&)>& parametros = {})
{
    db::Query q(tr, QStringLiteral("UPDATE PEDIDO_VENDA SET ") + sets +
                        QStringLiteral(" WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND STATUS = :STATUS_LIDO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), pedido);
    q.setString(QStringLiteral("STATUS_LIDO"), statusLido);
    if (parametros)
        parametros(q);
    q.execute();
}

void definirNotaManual(db::Query& q, const FaturamentoManual& nota)
{
    q.setDateTime(QStringLiteral("DATA_FATURAMENTO"), QDateTime(nota.data, QTime(0, 0)));
    q.setInt(QStringLiteral("NUMERO_NOTA_FISCAL"), nota.numeroNota);
    q.setInt(QStringLiteral("SERIE_NOTA_FISCAL"), nota.serie);
}

const QString kSetsFaturadoComNota = QStringLiteral(
    "STATUS = 'Faturado', DATA_FATURAMENTO = :DATA_FATURAMENTO, NUMERO_NOTA_FISCAL = :NUMERO_NOTA_FISCAL, "
    "SERIE_NOTA_FISCAL = :SERIE_NOTA_FISCAL");

} // namespace

QList<PedidoPendenteBaixa> ListarPedidosPendentesBaixa(db::Transaction& tr, int empresa, int cliente)
{
    // An item whose billed quantity was never recorded (an order carried
    // over from an earlier system) is pending whole.
    QString sql = QStringLiteral(
        "SELECT P.NUMERO, P.EMISSAO, P.TOTAL, P.CLIENTE, CL.NOME, P.STATUS, SUM(%1), SUM(%1 * I.VALOR) "
        "FROM PEDIDO_VENDA P "
        "LEFT OUTER JOIN IT_PEDIDO_VENDA I ON I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO "
        "LEFT JOIN CLIENTE CL ON CL.EMPRESA = P.EMPRESA AND CL.CADASTRO = P.CLIENTE "
        "WHERE P.EMPRESA = :EMPRESA AND (COALESCE(I.QUANTIDADE_FATURADA, 0) <> I.QUANTIDADE) AND P.STATUS <> 'Cancelado'")
                      .arg(sql_pendencia_item::QuantidadePendente);
    if (cliente > 0)
        sql += QStringLiteral(" AND P.CLIENTE = :CLIENTE");
    sql += QStringLiteral(" GROUP BY P.NUMERO, P.EMISSAO, P.TOTAL, P.CLIENTE, CL.NOME, P.STATUS ORDER BY P.NUMERO");
    db::Query q(tr, sql);
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    if (cliente > 0)
        q.setInt(QStringLiteral("CLIENTE"), cliente);
    q.open();
    QList<PedidoPendenteBaixa> r;
    for (q.first(); !q.eof(); q.next()) {
        PedidoPendenteBaixa p;
        p.pedido = q.field(0).asInt();
        p.emissao = q.field(1).asDate();
        p.total = q.field(2).asDouble();
        p.cliente = q.field(3).asInt();
        p.nomeCliente = q.field(4).asString();
        p.status = q.field(5).asString();
        p.quantidade = q.field(6).asDouble();
        p.totalPendente = q.field(7).asDouble();
        r << p;
    }
    return r;
}

std::optional<QDate> LerDataFaturamento(const QString& texto)
{
    static const QRegularExpression formato(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    if (!formato.match(texto.trimmed()).hasMatch())
        return std::nullopt;
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

int LerNumeroNotaFaturamento(const QString& texto)
{
    bool ok = false;
    const int n = (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
    return ok ? n : 0;
}

ResultadoPedidoManual BaixarPedidoVendaManual(const db::Database& banco, int empresa, int pedido,
                                              const QString& statusLido, const FaturamentoManual& nota)
{
    const ResultadoPedidoManual r =
        gravarPedidoManual(banco, empresa, pedido, statusLido, [&](db::Transaction& tr) {
            faturarItensPedidoManual(tr, empresa, pedido);
            atualizarCabecalhoManual(tr, empresa, pedido, statusLido, kSetsFaturadoComNota,
                                     [&](db::Query& q) { definirNotaManual(q, nota); });
            return QString();
        });
    if (r.gravado) {
        ReferenciaLog = QStringLiteral("Número ") + QString::number(pedido);
        ObservacaoLog = QStringLiteral("Baixando Pedido de Venda Manualmente");
        StatusLog = QStringLiteral("Alteração");
        GravarLogSistemaAtual();
    }
    return r;
}

const QStringList& StatusPedidoManual()
{
    static const QStringList status{QStringLiteral("Cancelado"), QStringLiteral("Faturado"),
                                    QStringLiteral("Liberado"), QStringLiteral("Pendente"),
                                    QStringLiteral("Programado")};
    return status;
}

PlanoAlteracaoStatus PlanejarAlteracaoStatus(int pedido, const QString& atual, const QString& escolhido,
                                             int ordemProducao, bool notaAutorizada)
{
    using Acao = PlanoAlteracaoStatus::Acao;
    const QString faturado = QStringLiteral("Faturado");
    if (!StatusPedidoManual().contains(escolhido))
        return {Acao::Recusar, QStringLiteral("Status do Pedido de Venda não informado. Verifique...")};
    if (atual == escolhido)
        return {Acao::Recusar, QStringLiteral("O pedido ") + QString::number(pedido) +
                                   QStringLiteral(" já se encontra ") + escolhido};
    if (atual == QLatin1String("Cancelado"))
        return {Acao::Recusar,
                QStringLiteral("Pedido de Venda Cancelado. Impossível alterar o referido Pedido de Venda...")};
    if (atual == faturado && notaAutorizada)
        return {Acao::Recusar,
                QStringLiteral("Existem Notas Fiscais autorizadas para este Pedido de Venda. Verifique...")};
    if (atual == QLatin1String("Programado") && ordemProducao > 0)
        return {Acao::Recusar, QStringLiteral("O Pedido de Venda ") + QString::number(pedido) +
                                   QStringLiteral(" esta Programado na Ordem de Produção ") +
                                   QString::number(ordemProducao) + QStringLiteral(".") + QStringLiteral("\r") +
                                   QStringLiteral("Para alterar o Status do Pedido de Venda o mesmo devera ser "
                                                  "excluido da Ordem de Produção.")};
    if (escolhido == QLatin1String("Cancelado"))
        return {Acao::Cancelar, {}};
    if (atual == faturado)
        return {Acao::DesfazerFaturamento, {}};
    if (escolhido == faturado)
        return {Acao::Faturar, {}};
    return {Acao::SomenteStatus, {}};
}

int OrdemProducaoDoPedido(db::Transaction& tr, int empresa, int pedido)
{
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 ORDEM_PRODUCAO FROM IT_ORDEM_PRODUCAO_PEDIDOS "
                                   "WHERE EMPRESA = :EMPRESA AND PEDIDO = :PEDIDO ORDER BY ORDEM_PRODUCAO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("PEDIDO"), pedido);
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asInt();
}

bool PedidoComNotaAutorizada(db::Transaction& tr, int empresa, int pedido)
{
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 1 FROM IT_NOTA I JOIN NOTA N ON N.EMPRESA = I.EMPRESA AND "
                                   "N.SERIE = I.SERIE AND N.NUMERO = I.NUMERO WHERE I.EMPRESA = :EMPRESA AND "
                                   "I.PEDIDO_NUMERO = :PEDIDO AND N.STATUS IN ('NFE Autorizada', 'Faturada')"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("PEDIDO"), pedido);
    q.open();
    return !q.isEmpty();
}

QString ReferenciaAlteracaoStatus(int pedido, const QString& atual, const QString& escolhido)
{
    return QStringLiteral("Número ") + QString::number(pedido) + QStringLiteral(", Status Anterior = ") + atual +
           QStringLiteral(", Status Novo = ") + escolhido;
}

ResultadoPedidoManual AplicarAlteracaoStatus(const db::Database& banco, const AlteracaoStatusPedido& a)
{
    using Acao = PlanoAlteracaoStatus::Acao;
    const ResultadoPedidoManual r = gravarPedidoManual(banco, a.empresa, a.pedido, a.atual, [&](db::Transaction& tr) {
        const PlanoAlteracaoStatus plano =
            PlanejarAlteracaoStatus(a.pedido, a.atual, a.escolhido, OrdemProducaoDoPedido(tr, a.empresa, a.pedido),
                                    PedidoComNotaAutorizada(tr, a.empresa, a.pedido));
        if (plano.acao == Acao::Recusar)
            return plano.mensagem;
        if (plano.acao != a.acao)
            return MensagemPedidoAlteradoOutroUsuario;
        const auto status = [&](db::Query& q) { q.setString(QStringLiteral("STATUS"), a.escolhido); };
        switch (plano.acao) {
        case Acao::DesfazerFaturamento:
            zerarFaturadoItensPedidoManual(tr, a.empresa, a.pedido);
            atualizarCabecalhoManual(tr, a.empresa, a.pedido, a.atual,
                                     QStringLiteral("STATUS = :STATUS, DATA_FATURAMENTO = NULL, "
                                                    "NUMERO_NOTA_FISCAL = NULL, SERIE_NOTA_FISCAL = NULL"),
                                     status);
            break;
        case Acao::Faturar:
            faturarItensPedidoManual(tr, a.empresa, a.pedido);
            if (a.nota)
                atualizarCabecalhoManual(tr, a.empresa, a.pedido, a.atual, kSetsFaturadoComNota,
                                         [&](db::Query& q) { definirNotaManual(q, *a.nota); });
            else
                atualizarCabecalhoManual(tr, a.empresa, a.pedido, a.atual, QStringLiteral("STATUS = 'Faturado'"));
            break;
        case Acao::Cancelar: {
            // As the order screen's cancel: a reason, and the quote the order
            // came from is open again. A cancelled order holds no lot; an
            // invoiced one loses its invoice as any change from "Faturado" does.
            if (a.motivo.trimmed().isEmpty())
                return QStringLiteral("Motivo do Cancelamento do Pedido de Venda não Informado");
            const bool faturado = a.atual == QLatin1String("Faturado");
            CancelarPedidoVendaNaTransacao(tr, a.empresa, a.pedido, faturado);
            atualizarCabecalhoManual(
                tr, a.empresa, a.pedido, a.atual,
                faturado ? QStringLiteral("STATUS = 'Cancelado', MOTIVO_CANCELAMENTO = :MOTIVO, DATA_FATURAMENTO = NULL, "
                                          "NUMERO_NOTA_FISCAL = NULL, SERIE_NOTA_FISCAL = NULL")
                         : QStringLiteral("STATUS = 'Cancelado', MOTIVO_CANCELAMENTO = :MOTIVO"),
                [&](db::Query& q) { q.setString(QStringLiteral("MOTIVO"), a.motivo.toUpper().left(100)); });
            break;
        }
        case Acao::SomenteStatus:
            atualizarCabecalhoManual(tr, a.empresa, a.pedido, a.atual, QStringLiteral("STATUS = :STATUS"), status);
            break;
        case Acao::Recusar:
            break;
        }
        return QString();
    });
    if (r.gravado) {
        ReferenciaLog = ReferenciaAlteracaoStatus(a.pedido, a.atual, a.escolhido);
        ObservacaoLog = QStringLiteral("Alteração do Status Pedido de Venda Manualmente");
        StatusLog = QStringLiteral("Alteração");
        GravarLogSistemaAtual();
    }
    return r;
}

#include "invoice_flow/parcelas_nota.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QStringList>

namespace {

QString listaParametros(const QStringList& colunas, const QString& prefixo = QStringLiteral(":"))
{
    QStringList p;
    for (const QString& c : colunas)
        p << prefixo + c;
    return p.join(QStringLiteral(", "));
}

QString atribuicoes(const QStringList& colunas)
{
    QStringList p;
    for (const QString& c : colunas)
        p << c + QStringLiteral(" = :") + c;
    return p.join(QStringLiteral(", "));
}

const QString CondicaoParcelasNota = QStringLiteral(
    "EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND SERIE = :SERIE");
const QString ChaveParcelaNota = CondicaoParcelasNota + QStringLiteral(" AND SEQ = :SEQ");
const QString ChaveOldParcelaNota = QStringLiteral(
    "EMPRESA = :OLD_EMPRESA AND DOCUMENTO = :OLD_DOCUMENTO AND CLIENTE = :OLD_CLIENTE AND NUMERO = :OLD_NUMERO "
    "AND SERIE = :OLD_SERIE AND SEQ = :OLD_SEQ");

ComandosParcelas montarComandosParcelas(const QString& tabela, const QString& pagamentos)
{
    const QStringList& colunas = ColunasParcela();
    const QStringList& colunasPag = ColunasPagamentoParcela();
    const QStringList chave{"EMPRESA", "DOCUMENTO", "CLIENTE", "NUMERO", "SERIE", "SEQ"};
    QStringList alteradas;
    for (const QString& c : colunas)
        if (!chave.contains(c) && c != QLatin1String("TAXA_JUROS_MENSAL"))
            alteradas << c;
    QStringList pagAlteradas;
    for (const QString& c : colunasPag)
        if (!chave.contains(c) && c != QLatin1String("ITEM"))
            pagAlteradas << c;

    ComandosParcelas c;
    c.tabela = tabela;
    c.tabelaPagamentos = pagamentos;
    QStringList selecionadas;
    for (const QString& col : colunas)
        selecionadas << QStringLiteral("R.") + col;
    c.selecionar = QStringLiteral("SELECT ") + selecionadas.join(QStringLiteral(", ")) +
                   QStringLiteral(", I.DESCRICAO DESCRICAO_INSTRUCAO_COBRANCA, S.DESCRICAO DESCRICAO_SITUACAO_TITULO, "
                                  "C.DESCRICAO DESCRICAO_CONTA FROM ") +
                   tabela +
                   QStringLiteral(" R LEFT JOIN INSTRUCAO_COBRANCA I ON (I.EMPRESA = R.EMPRESA AND I.CADASTRO = "
                                  "R.INSTRUCAO_COBRANCA) LEFT JOIN SITUACAO_TITULO S ON (S.EMPRESA = R.EMPRESA AND "
                                  "S.CADASTRO = R.SITUACAO_TITULO) LEFT JOIN CONTA C ON (C.EMPRESA = R.EMPRESA AND "
                                  "C.CADASTRO = R.CONTA) WHERE R.EMPRESA = :EMPRESA AND R.DOCUMENTO = :DOCUMENTO AND "
                                  "R.CLIENTE = :CLIENTE AND R.NUMERO = :NUMERO AND R.SERIE = :SERIE ORDER BY R.SEQ");
    c.inserir = QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) +
                QStringLiteral(") VALUES (") + listaParametros(colunas) + QStringLiteral(")");
    c.alterar = QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + atribuicoes(alteradas) +
                QStringLiteral(" WHERE ") + ChaveOldParcelaNota;
    c.excluir = QStringLiteral("DELETE FROM ") + tabela + QStringLiteral(" WHERE ") + ChaveOldParcelaNota;
    c.selecionarPagamentos = QStringLiteral("SELECT ") + colunasPag.join(QStringLiteral(", ")) +
                             QStringLiteral(" FROM ") + pagamentos + QStringLiteral(" WHERE ") + ChaveParcelaNota +
                             QStringLiteral(" ORDER BY ITEM");
    c.inserirPagamento = QStringLiteral("INSERT INTO ") + pagamentos + QStringLiteral(" (") +
                         colunasPag.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                         listaParametros(colunasPag) + QStringLiteral(")");
    c.alterarPagamento = QStringLiteral("UPDATE ") + pagamentos + QStringLiteral(" SET ") + atribuicoes(pagAlteradas) +
                         QStringLiteral(" WHERE ") + ChaveOldParcelaNota + QStringLiteral(" AND ITEM = :OLD_ITEM");
    c.excluirPagamento = QStringLiteral("DELETE FROM ") + pagamentos + QStringLiteral(" WHERE ") +
                         ChaveOldParcelaNota + QStringLiteral(" AND ITEM = :OLD_ITEM");
    c.somarParcelas = QStringLiteral("SELECT MAX(SEQ) SEQ, SUM(VALOR) TOTAL FROM ") + tabela +
                      QStringLiteral(" WHERE ") + CondicaoParcelasNota;
    return c;
}

} // namespace

bool UtilizaTabelaParcelas(bool geraFinanceiroAutorizaNota, const QString& status)
{
    return geraFinanceiroAutorizaNota &&
           (status == QLatin1String("Pendente") || status == QLatin1String("NFE Gerada"));
}

TabelaParcelas ModoTabelaParcelas(bool geraFinanceiroAutorizaNota, const QString& status)
{
    return UtilizaTabelaParcelas(geraFinanceiroAutorizaNota, status) ? TabelaParcelas::ParcelasNota
                                                                      : TabelaParcelas::Receber;
}

const QStringList& ColunasParcela()
{
    static const QStringList c{
        "EMPRESA",          "DOCUMENTO",          "CLIENTE",         "NUMERO",
        "SERIE",            "SEQ",                "EMISSAO",         "VENCIMENTO",
        "VALOR",            "DATA_RECEBIMENTO",   "VALOR_RECEBIDO",  "SALDO",
        "JUROS_RECEBIDO",   "DESCONTO_CONCEDIDO", "HORA",            "REFERENCIA",
        "CONTA",            "SITUACAO_TITULO",    "VENDEDOR",        "ENTRADA",
        "AVISTA",           "DIAS",               "IMPRESSAO_DUPLICATA", "PLANO_CONTAS",
        "TIPO_COMISSAO",    "COMISSAO_REAL",      "VALOR_COMISSAO_FATURA", "STATUS_COMISSAO_FATURA",
        "SALDO_LIQUIDO",    "TAXA_JUROS_MENSAL",  "CENTRO_CUSTO",    "INSTRUCAO_COBRANCA",
        "PERC_COMISSAO_DESCONTO_IC", "BASE_COMISSAO_LIQUIDACAO", "NUMERO_BOLETO"};
    return c;
}

const QStringList& ColunasPagamentoParcela()
{
    static const QStringList c{"EMPRESA",
                               "DOCUMENTO",
                               "CLIENTE",
                               "NUMERO",
                               "SERIE",
                               "SEQ",
                               "ITEM",
                               "DATA",
                               "HORA",
                               "VALOR",
                               "JUROS_RECEBIDO",
                               "DESCONTO_CONCEDIDO",
                               "CONTA",
                               "CHEQUE_RECEBIDO",
                               "VALOR_COMISSAO_LIQUIDACAO",
                               "STATUS_COMISSAO_LIQUIDACAO",
                               "FORMA_PAGAMENTO",
                               "JUROS_PENDENTES",
                               "CLIENTE_DIGITO_VERIFICADOR",
                               "DATA_COMISSAO_EMPENHADA",
                               "BASE_CALCULO_COMISSAO_LIQUID"};
    return c;
}

const ComandosParcelas& ComandosTabelaParcelas(TabelaParcelas modo)
{
    static const ComandosParcelas receber =
        montarComandosParcelas(QStringLiteral("RECEBER"), QStringLiteral("IT_RECEBER"));
    static const ComandosParcelas nota =
        montarComandosParcelas(QStringLiteral("IT_NOTA_PARCELA"), QStringLiteral("IT_NOTA_PARCELA_PAGAMENTO"));
    return modo == TabelaParcelas::ParcelasNota ? nota : receber;
}

namespace {
// The invoice's instalments whatever their customer.
void definirNotaParcelas(db::Query& q, const ChaveParcelas& chave)
{
    q.setInt(QStringLiteral("EMPRESA"), chave.empresa);
    q.setString(QStringLiteral("DOCUMENTO"), chave.documento);
    q.setInt(QStringLiteral("NUMERO"), chave.numero);
    q.setInt(QStringLiteral("SERIE"), chave.serie);
}
} // namespace

bool VerificarParcelasGeradas(db::Transaction& tr, TabelaParcelas modo, const ChaveParcelas& chave)
{
    db::Query q(tr, QStringLiteral("SELECT COUNT(*) QUANTIDADE FROM ") + ComandosTabelaParcelas(modo).tabela +
                        QStringLiteral(" WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND NUMERO = :NUMERO "
                                       "AND SERIE = :SERIE"));
    definirNotaParcelas(q, chave);
    q.open();
    return q.field(QStringLiteral("QUANTIDADE")).asInt() > 0;
}

int ClienteOutrasParcelas(db::Transaction& tr, TabelaParcelas modo, const ChaveParcelas& chave)
{
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 CLIENTE FROM ") + ComandosTabelaParcelas(modo).tabela +
                        QStringLiteral(" WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND NUMERO = :NUMERO "
                                       "AND SERIE = :SERIE AND CLIENTE <> :CLIENTE ORDER BY CLIENTE"));
    definirNotaParcelas(q, chave);
    q.setInt(QStringLiteral("CLIENTE"), chave.cliente);
    q.open();
    return q.isEmpty() ? 0 : q.field(QStringLiteral("CLIENTE")).asInt();
}

QList<ParcelaGerada> GeradorParcelasNota::Calcular(const QDate& emissao, double total, double entrada,
                                                   const QList<int>& dias)
{
    QList<ParcelaGerada> parcelas;
    int seq = 0;
    double restante = total;
    if (entrada > 0) {
        const double valorEntrada = os::roundHalfAway(std::min(entrada, total), 2);
        parcelas.append({++seq, 0, emissao, valorEntrada});
        restante = os::roundHalfAway(total - valorEntrada, 2);
    }
    QList<int> prazos;
    for (int d : dias)
        if (d >= 1)
            prazos << d;
    if (prazos.isEmpty() || restante <= 0)
        return parcelas;
    // Whole cents, so the split adds up exactly.
    const qint64 centavos = static_cast<qint64>(os::roundHalfAway(restante * 100, 0));
    const qint64 parte = centavos / prazos.size();
    for (int i = 0; i < prazos.size(); ++i) {
        const qint64 c = i == prazos.size() - 1 ? centavos - parte * (prazos.size() - 1) : parte;
        parcelas.append({++seq, prazos[i], emissao.addDays(prazos[i]), c / 100.0});
    }
    return parcelas;
}

void GeradorParcelasNota::Gravar(db::Transaction& tr, TabelaParcelas modo, const ChaveParcelas& chave,
                                 const QList<ParcelaGerada>& parcelas, const PadroesParcelas& p)
{
    const QString tabela = ComandosTabelaParcelas(modo).tabela;
    db::Query q(tr, QStringLiteral("INSERT INTO ") + tabela +
                        QStringLiteral(" (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, HORA, VENCIMENTO, "
                                       "DIAS, VALOR, REFERENCIA, VALOR_RECEBIDO, JUROS_RECEBIDO, DESCONTO_CONCEDIDO, "
                                       "SALDO, ENTRADA, AVISTA, VENDEDOR, IMPRESSAO_DUPLICATA, PLANO_CONTAS, BANCO, "
                                       "TIPO_COMISSAO, COMISSAO_REAL, SITUACAO_TITULO, VALOR_CHEQUE, VARIACAO, "
                                       "TAXA_JUROS_MENSAL, SALDO_LIQUIDO, JUROS_PENDENTES, VALOR_DESPESA, "
                                       "CENTRO_CUSTO, INSTRUCAO_COBRANCA) VALUES (:EMPRESA, :DOCUMENTO, :CLIENTE, "
                                       ":NUMERO, :SERIE, :SEQ, :EMISSAO, :HORA, :VENCIMENTO, :DIAS, :VALOR, "
                                       ":REFERENCIA, 0, 0, 0, :VALOR, '1', '1', :VENDEDOR, '1', :PLANO_CONTAS, "
                                       ":BANCO, :TIPO_COMISSAO, :COMISSAO_REAL, :SITUACAO_TITULO, 0, 0, :TAXA, "
                                       ":VALOR, 0, 0, :CENTRO_CUSTO, :INSTRUCAO_COBRANCA)"));
    const QString hora = QTime::currentTime().toString(QStringLiteral("hh:mm"));
    for (const ParcelaGerada& g : parcelas) {
        q.setInt(QStringLiteral("EMPRESA"), chave.empresa);
        q.setString(QStringLiteral("DOCUMENTO"), chave.documento);
        q.setInt(QStringLiteral("CLIENTE"), chave.cliente);
        q.setInt(QStringLiteral("NUMERO"), chave.numero);
        q.setInt(QStringLiteral("SERIE"), chave.serie);
        q.setInt(QStringLiteral("SEQ"), g.seq);
        q.setDateTime(QStringLiteral("EMISSAO"), QDateTime(p.emissao, QTime(0, 0)));
        q.setString(QStringLiteral("HORA"), hora);
        q.setDateTime(QStringLiteral("VENCIMENTO"), QDateTime(g.vencimento, QTime(0, 0)));
        q.setInt(QStringLiteral("DIAS"), g.dias);
        q.setDouble(QStringLiteral("VALOR"), g.valor);
        q.setString(QStringLiteral("REFERENCIA"), p.referencia.left(50));
        q.setInt(QStringLiteral("VENDEDOR"), p.vendedor);
        q.setString(QStringLiteral("PLANO_CONTAS"), p.planoContas);
        q.setInt(QStringLiteral("BANCO"), p.banco);
        q.setString(QStringLiteral("TIPO_COMISSAO"), p.tipoComissao);
        q.setDouble(QStringLiteral("COMISSAO_REAL"), p.comissao);
        q.setValue(QStringLiteral("SITUACAO_TITULO"), p.situacaoTitulo > 0 ? QVariant(p.situacaoTitulo) : QVariant());
        q.setDouble(QStringLiteral("TAXA"), os::roundHalfAway(p.taxaJurosMensal, 2));
        q.setValue(QStringLiteral("CENTRO_CUSTO"), p.centroCusto > 0 ? QVariant(p.centroCusto) : QVariant());
        q.setValue(QStringLiteral("INSTRUCAO_COBRANCA"),
                   p.instrucaoCobranca > 0 ? QVariant(p.instrucaoCobranca) : QVariant());
        q.execute();
    }
}

void AtualizarComissaoParcelas(db::Transaction& tr, TabelaParcelas modo, const ChaveParcelas& chave, int vendedor,
                               const QString& tipoComissao, double comissao)
{
    db::Query q(tr, QStringLiteral("UPDATE ") + ComandosTabelaParcelas(modo).tabela +
                        QStringLiteral(" SET VENDEDOR = :VENDEDOR, TIPO_COMISSAO = :TIPO, COMISSAO_REAL = :COMISSAO "
                                       "WHERE ") +
                        CondicaoParcelasNota);
    q.setInt(QStringLiteral("VENDEDOR"), vendedor);
    q.setString(QStringLiteral("TIPO"), tipoComissao);
    q.setDouble(QStringLiteral("COMISSAO"), os::roundHalfAway(comissao, 3));
    q.setInt(QStringLiteral("EMPRESA"), chave.empresa);
    q.setString(QStringLiteral("DOCUMENTO"), chave.documento);
    q.setInt(QStringLiteral("CLIENTE"), chave.cliente);
    q.setInt(QStringLiteral("NUMERO"), chave.numero);
    q.setInt(QStringLiteral("SERIE"), chave.serie);
    q.execute();
}

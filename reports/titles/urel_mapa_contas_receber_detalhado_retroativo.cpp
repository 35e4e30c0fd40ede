#include "reports/titles/urel_mapa_contas_receber_detalhado_retroativo.h"

#include "reports/titles/regras_relatorios_receber.h"
#include "frames/relatorio_filtros.h"
#include "services/globais.h"

#include <QDateTime>
#include <QLineEdit>

namespace {

} // namespace

Tfrmrel_mapa_contas_receber_detalhado_retroativo::Tfrmrel_mapa_contas_receber_detalhado_retroativo(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_contas_receber_detalhado_retroativo"),
                     QStringLiteral("Mapa das Contas a Receber Detalhado ( Retroativo  )..."), pai)
{
    edtdata_referencia = adicionarData(QStringLiteral("edtdata_referencia"), QStringLiteral("Data Referência"));
    cliente = adicionarFaixaClientes();
    imprimirDeTbtemp(true);
    montarLayout(adicionarLayout(QStringLiteral("qr_windows")));
    montarLayout(adicionarLayout(QStringLiteral("qr_dos"), true));
    definirAposSaida(AposSaida::FecharTela);
    concluirMontagem();
}

QString Tfrmrel_mapa_contas_receber_detalhado_retroativo::montarTitulo()
{
    return QStringLiteral("Mapa das Contas a Receber Detalhado dos Vencimentos ( Retroativo ) em Aberto até ")
           + edtdata_referencia->texto();
}

void Tfrmrel_mapa_contas_receber_detalhado_retroativo::montarConsulta(SqlRelatorio& sql)
{
    const QDate referencia = edtdata_referencia->dataValida();
    // A receipt or an issue timed on the reference day counts as made by then.
    const QDateTime depois(referencia.addDays(1), QTime(0, 0));
    const auto somaDepois = [](const QString& coluna, const QString& apelido, const QString& nome) {
        return QStringLiteral("(SELECT SUM(%2.%1) FROM IT_RECEBER %2 WHERE %2.EMPRESA = R.EMPRESA AND "
                              "%2.DOCUMENTO = R.DOCUMENTO AND %2.CLIENTE = R.CLIENTE AND %2.NUMERO = R.NUMERO AND "
                              "%2.SERIE = R.SERIE AND %2.SEQ = R.SEQ AND %2.DATA >= :DATA_SEGUINTE) %3,")
            .arg(coluna, apelido, nome);
    };
    sql << QStringLiteral("SELECT R.EMPRESA R_EMPRESA, R.DOCUMENTO R_DOCUMENTO, R.CLIENTE R_CLIENTE, R.NUMERO R_NUMERO,")
        << QStringLiteral("R.SERIE R_SERIE, R.SEQ R_SEQ, R.EMISSAO R_EMISSAO, R.VENCIMENTO R_VENCIMENTO, C.NOME C_NOME,")
        << QStringLiteral("R.VALOR R_VALOR, R.SALDO R_SALDO, R.VALOR_RECEBIDO R_VALOR_RECEBIDO,")
        << QStringLiteral("R.DESCONTO_CONCEDIDO R_DESCONTO_CONCEDIDO, R.JUROS_RECEBIDO R_JUROS_RECEBIDO,")
        << somaDepois(QStringLiteral("VALOR"), QStringLiteral("I_01"), QStringLiteral("I_VALOR_RECEBIDO"))
        << somaDepois(QStringLiteral("JUROS_RECEBIDO"), QStringLiteral("I_02"), QStringLiteral("I_JUROS_RECEBIDO"))
        << somaDepois(QStringLiteral("DESCONTO_CONCEDIDO"), QStringLiteral("I_03"), QStringLiteral("I_DESCONTO_CONCEDIDO"))
        << QStringLiteral("(SELECT COUNT(R1.NUMERO) FROM RECEBER R1 WHERE R1.EMPRESA = R.EMPRESA AND "
                          "R1.DOCUMENTO = R.DOCUMENTO AND R1.CLIENTE = R.CLIENTE AND R1.NUMERO = R.NUMERO AND "
                          "R1.SERIE = R.SERIE) QUANTIDADE")
        << QStringLiteral("FROM RECEBER R")
        << QStringLiteral("LEFT OUTER JOIN CLIENTE C ON(C.EMPRESA = R.EMPRESA")
        << QStringLiteral("AND C.CADASTRO = R.CLIENTE)")
        << QStringLiteral("LEFT OUTER JOIN SITUACAO_TITULO S ON(S.EMPRESA = R.EMPRESA")
        << QStringLiteral("AND S.CADASTRO = R.SITUACAO_TITULO)")
        << QStringLiteral("WHERE R.EMPRESA = :EMPRESA")
        << QStringLiteral("AND R.EMISSAO < :DATA_SEGUINTE")
        << QStringLiteral("AND R.CLIENTE BETWEEN :CLIENTE_INICIAL AND :CLIENTE_FINAL")
        // A title without a situation, or with the flag empty, is listed: the invoice and purchase
        // paths store titles without one, and a new company has none registered.
        << QStringLiteral("AND COALESCE(S.NAO_LISTAR_REL_FINANCEIROS, '1') <> '2'")
        << QStringLiteral("ORDER BY R.EMPRESA, C.NOME, R.CLIENTE, R.EMISSAO, R.DOCUMENTO, R.NUMERO, R.SERIE,")
        << QStringLiteral("R.SEQ, R.VENCIMENTO, R.VALOR, R.SALDO, R.VALOR_RECEBIDO,")
        << QStringLiteral("R.DESCONTO_CONCEDIDO, R.JUROS_RECEBIDO");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    sql.parametro(QStringLiteral("DATA_SEGUINTE"), depois);
    sql.parametro(QStringLiteral("CLIENTE_INICIAL"), cliente.inicial->valor());
    sql.parametro(QStringLiteral("CLIENTE_FINAL"), cliente.final->valor());
}

bool Tfrmrel_mapa_contas_receber_detalhado_retroativo::carregarDados()
{
    if (query1->isEmpty())
        return false;
    using db::FieldType;
    tbtemp->close();
    tbtemp->clearFields();
    tbtemp->addField(QStringLiteral("DOCUMENTO"), FieldType::VarChar, 2);
    tbtemp->addField(QStringLiteral("CLIENTE"), FieldType::Integer);
    tbtemp->addField(QStringLiteral("NUMERO"), FieldType::Integer);
    tbtemp->addField(QStringLiteral("SEQ"), FieldType::Integer);
    tbtemp->addField(QStringLiteral("NOME_CLIENTE"), FieldType::VarChar, 50);
    tbtemp->addField(QStringLiteral("EMISSAO"), FieldType::Date);
    tbtemp->addField(QStringLiteral("VENCIMENTO"), FieldType::Date);
    for (const char* campo : {"VALOR", "VALOR_RECEBIDO", "JUROS_RECEBIDO", "DESCONTO_CONCEDIDO", "SALDO"})
        tbtemp->addField(QString::fromLatin1(campo), FieldType::Double);
    tbtemp->addField(QStringLiteral("QUANTIDADE_PARCELAS"), FieldType::VarChar, 5);
    tbtemp->open();
    for (query1->first(); !query1->eof(); query1->next()) {
        const auto p =
            PosicaoNaData(LerTituloRetroativo(*query1, QStringLiteral("R_"), QStringLiteral("VALOR_RECEBIDO"),
                                              QStringLiteral("JUROS_RECEBIDO"), QStringLiteral("DESCONTO_CONCEDIDO")));
        if (!p)
            continue;
        const db::Field emissao = query1->field(QStringLiteral("R_EMISSAO"));
        const db::Field vencimento = query1->field(QStringLiteral("R_VENCIMENTO"));
        tbtemp->appendRecord(
            {query1->field(QStringLiteral("R_DOCUMENTO")).value(), query1->field(QStringLiteral("R_CLIENTE")).value(),
             query1->field(QStringLiteral("R_NUMERO")).value(), query1->field(QStringLiteral("R_SEQ")).value(),
             query1->field(QStringLiteral("C_NOME")).asString().left(50),
             emissao.isNull() ? QVariant() : QVariant(emissao.asDate()),
             vencimento.isNull() ? QVariant() : QVariant(vencimento.asDate()),
             query1->field(QStringLiteral("R_VALOR")).asDouble(), p->valorRecebido, p->jurosRecebido,
             p->descontoConcedido, p->saldo,
             TextoParcelaReceber(query1->field(QStringLiteral("R_SEQ")).asInt(),
                                 query1->field(QStringLiteral("QUANTIDADE")).asInt())});
    }
    // The destination is asked even when every title was settled by then:
    // the layouts then print no page.
    return true;
}

void Tfrmrel_mapa_contas_receber_detalhado_retroativo::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    MontarCabecalhoPadrao(l);
    const bool t = lr.texto;
    const double linha = t ? 1 : px(14);
    if (!t)
        l.font = report::defaultFont(7);
    const auto r = [&](double x, double w, double y = 0) { return QRectF(x, y, w, linha); };
    const auto regra = [&](report::Band& b, double y) { MontarRegraRelatorio(l, b, y, t); };
    const struct {
        const char* titulo;
        const char* campo;
        double x, w;      // pixels
        double xt, wt;    // text columns
        bool valor;
    } colunas[] = {{"Doc", "DOCUMENTO", 0, 30, 0, 3, false},
                   {"Número", "NUMERO", 32, 55, 4, 8, true},
                   {"Parc.", "QUANTIDADE_PARCELAS", 92, 40, 13, 5, false},
                   {"Emissão", "EMISSAO", 135, 65, 19, 10, false},
                   {"Vencto", "VENCIMENTO", 203, 65, 30, 10, false},
                   {"Valor", "VALOR", 270, 85, 41, 14, true},
                   {"Valor Pago", "VALOR_RECEBIDO", 357, 85, 56, 14, true},
                   {"Desconto", "DESCONTO_CONCEDIDO", 444, 85, 71, 14, true},
                   {"Juros", "JUROS_RECEBIDO", 531, 85, 86, 14, true},
                   {"Saldo", "SALDO", 618, 95, 101, 14, true}};
    l.columnHeader.height = linha + (t ? 1 : px(3));
    l.detail.height = linha;
    for (const auto& c : colunas) {
        const double x = t ? c.xt : px(c.x), w = t ? c.wt : px(c.w);
        const Qt::Alignment a = c.valor ? Qt::AlignRight : Qt::AlignLeft;
        l.columnHeader.addLabel(r(x, w), QString::fromUtf8(c.titulo), a);
        const bool dinheiro = c.valor && qstrcmp(c.campo, "NUMERO") != 0;
        l.detail.addField(r(x, w), QString::fromLatin1(c.campo), dinheiro ? QStringLiteral(",0.00") : QString(), a);
    }
    regra(l.columnHeader, linha);

    auto& g = l.addGroup(QStringLiteral("cliente"), QStringList{QStringLiteral("CLIENTE")});
    g.header.height = linha;
    auto& nome = g.header.addComputed(r(0, t ? 80 : px(500)), [](const report::Context& c) {
        return c.text(QStringLiteral("CLIENTE")) + QStringLiteral(" - ") + c.text(QStringLiteral("NOME_CLIENTE"));
    });
    if (!t)
        nome.setBold();
    const auto totais = [&](report::Band& b, const QString& texto) {
        b.height = linha + (t ? 0 : px(3));
        b.addLabel(r(0, t ? 40 : px(265)), texto);
        for (const auto& c : colunas)
            if (c.valor && qstrcmp(c.campo, "NUMERO") != 0)
                b.addTotal(r(t ? c.xt : px(c.x), t ? c.wt : px(c.w)), report::TotalKind::Sum,
                           QString::fromLatin1(c.campo), QStringLiteral(",0.00"), Qt::AlignRight);
    };
    totais(g.footer, QStringLiteral("T.O.T.A.L    C.L.I.E.N.T.E...:"));
    totais(l.summary, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"));
    MontarRodapePadrao(l);
}

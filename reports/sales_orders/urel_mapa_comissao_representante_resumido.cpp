#include "reports/sales_orders/urel_mapa_comissao_representante_resumido.h"

#include "commercial/regras_comissao.h"
#include "frames/relatorio_filtros.h"
#include "platform/os/numbers.h"
#include "reports/sales_orders/regras_vendas_representantes.h"
#include "reports/sales_orders/relatorio_representantes.h"
#include "reports/sales_orders/urel_mapa_comissao_representante_detalhado.h"
#include "services/globais.h"
#include "services/parsis.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

#include <map>

Tfrmrel_mapa_comissao_representante_resumido::Tfrmrel_mapa_comissao_representante_resumido(QWidget* pai)
    : TRelatorioGerarBase(QStringLiteral("frmrel_mapa_comissao_representante_resumido"),
                          QStringLiteral("Mapa da Comissão dos Representantes ( Resumido )..."), pai)
{
    periodo = adicionarPeriodo();
    cbstatus = adicionarCombo(QStringLiteral("cbstatus"), QStringLiteral("Status"),
                              {QStringLiteral("Creditado"), QStringLiteral("Empenhado")}, 0);
    rgexibir = adicionarOpcoes(QStringLiteral("rgexibir"), QStringLiteral("Exibir Somente: "),
                               {QStringLiteral("Todos"), QStringLiteral("NF"), QStringLiteral("RT")}, 1);
    const QString m = QStringLiteral(",0.00");
    definirColunasGrade({{QStringLiteral("REPRESENTANTE"), QStringLiteral("Código"), 60},
                         {QStringLiteral("NOME_REPRESENTANTE"), QStringLiteral("Razão Social / Nome do Representante"), 330},
                         {QStringLiteral("BASE_CALCULO"), QStringLiteral("Base Cálculo"), 110, {}, m},
                         {QStringLiteral("PERCENTUAL_SOBRE_TOTAL"), QStringLiteral("% Perc."), 70, {}, m},
                         {QStringLiteral("VALOR_COMISSAO_BRUTO"), QStringLiteral("Bruto"), 100, {}, m},
                         {QStringLiteral("VALOR_IRPF"), QStringLiteral("I.R.P.F."), 90, {}, m},
                         {QStringLiteral("VALOR_COMISSAO_LIQUIDO"), QStringLiteral("Líquido"), 100, {}, m}});
    definirCampoAoSubir(periodo.final->edit);
    for (const bool texto : {false, true}) {
        LayoutRelatorio& lr = adicionarLayout(texto ? QStringLiteral("qr_dos") : QStringLiteral("qr_windows"), texto);
        report::Layout& l = lr.relatorio.layout();
        if (!texto)
            l.page.orientation = QPageLayout::Landscape;
        const GradeListagem g = NovaGradeListagem(l, texto);
        MontarCabecalhoPadrao(l);
        const QList<ColunaListagem> colunas{
            {QStringLiteral("Código"), QStringLiteral("REPRESENTANTE"), 0, 45, Qt::AlignRight},
            {QStringLiteral("Razão Social / Nome do Representante"), QStringLiteral("NOME_REPRESENTANTE"), 50, 230},
            {QStringLiteral("Banco"), QStringLiteral("NOME_BANCO"), 284, 110},
            {QStringLiteral("Agência"), QStringLiteral("AGENCIA"), 398, 55},
            {QStringLiteral("Nº Conta"), QStringLiteral("NUMERO_CONTA"), 457, 75},
            {QStringLiteral("Base Cálculo"), QStringLiteral("BASE_CALCULO"), 536, 90, Qt::AlignRight, m},
            {QStringLiteral("% Perc."), QStringLiteral("PERCENTUAL_SOBRE_TOTAL"), 630, 55, Qt::AlignRight, m},
            {QStringLiteral("Valor Bruto"), QStringLiteral("VALOR_COMISSAO_BRUTO"), 689, 85, Qt::AlignRight, m},
            {QStringLiteral("Valor IRPF"), QStringLiteral("VALOR_IRPF"), 778, 75, Qt::AlignRight, m},
            {QStringLiteral("Líquido"), QStringLiteral("VALOR_COMISSAO_LIQUIDO"), 857, 85, Qt::AlignRight, m}};
        g.cabecalho(l, l.columnHeader, colunas);
        g.campos(l.detail, colunas);
        MontarRegraRelatorio(l, l.summary, 0, texto);
        g.somas(l.summary, colunas,
                // Rates do not add up: the percentage column has no sum.
                {QStringLiteral("BASE_CALCULO"), QStringLiteral("VALOR_COMISSAO_BRUTO"), QStringLiteral("VALOR_IRPF"),
                 QStringLiteral("VALOR_COMISSAO_LIQUIDO")},
                QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"), 530, texto ? 1 : report::px(3));
        MontarRodapePadrao(l);
    }
    concluirGerar();
    dbgrid->setMinimumWidth(890); // every column in sight
    const QList<QLineEdit*> totais = AdicionarTotaisGrade(
        this, {QStringLiteral("edtbase_calculo"), QStringLiteral("edtvalor_bruto"), QStringLiteral("edtvalor_liquido")});
    edtbase_calculo = totais.at(0);
    edtvalor_bruto = totais.at(1);
    edtvalor_liquido = totais.at(2);
    adicionarPadrao([this] {
        for (QLineEdit* e : {edtbase_calculo, edtvalor_bruto, edtvalor_liquido})
            e->clear();
        rgexibir.escolher(1);
        cbstatus->setCurrentIndex(0);
    });
    adjustSize();
}

QString Tfrmrel_mapa_comissao_representante_resumido::montarTitulo()
{
    return QStringLiteral("Mapa da Comissão dos Representantes Resumido ( ") + cbstatus->currentText() +
           QStringLiteral(" ) de ") + periodo.inicial->texto() + QStringLiteral(" à ") + periodo.final->texto();
}

void Tfrmrel_mapa_comissao_representante_resumido::gerarTabela(EscopoProgresso& progresso)
{
    struct Linha {
        QString nome, nomeBanco, agencia, conta, documento;
        QVariant banco;
        double base = 0, bruto = 0, brutoNotas = 0;
    };
    std::map<int, Linha> porRepresentante;
    double totalBase = 0, totalBruto = 0;
    const QDate inicial = periodo.inicial->dataValida(), final = periodo.final->dataValida();
    trgeral->ensureActive();
    for (const bool fatura : {true, false}) {
        progresso.texto(fatura ? QStringLiteral("Filtrando a Comissão na Fatura...")
                               : QStringLiteral("Filtrando a Comissão na Liquidação..."));
        SqlRelatorio sql;
        sql << QStringLiteral("SELECT R.VENDEDOR R_VENDEDOR, RE.NOME RE_NOME, RE.BANCO RE_BANCO, BA.NOME BA_NOME,")
            << QStringLiteral("RE.AGENCIA RE_AGENCIA, RE.NUMERO_CONTA RE_NUMERO_CONTA, R.DOCUMENTO R_DOCUMENTO,")
            << (fatura ? QStringLiteral("SUM(R.VALOR) BASE_CALCULO, SUM(R.VALOR_COMISSAO_FATURA) VALOR_BRUTO")
                       : QStringLiteral("SUM(I.VALOR) BASE_CALCULO, SUM(I.VALOR_COMISSAO_LIQUIDACAO) VALOR_BRUTO"))
            << QStringLiteral("FROM RECEBER R");
        if (!fatura)
            sql << QStringLiteral("JOIN IT_RECEBER I ON (I.EMPRESA = R.EMPRESA AND I.DOCUMENTO = R.DOCUMENTO AND "
                                  "I.CLIENTE = R.CLIENTE AND I.NUMERO = R.NUMERO AND I.SERIE = R.SERIE AND I.SEQ = R.SEQ)");
        sql << QStringLiteral("LEFT OUTER JOIN REPRESENTANTE_VENDA RE ON (RE.EMPRESA = R.EMPRESA AND RE.CADASTRO = "
                              "R.VENDEDOR)")
            << QStringLiteral("LEFT OUTER JOIN BANCO BA ON (BA.CADASTRO = RE.BANCO)")
            << QStringLiteral("WHERE R.EMPRESA = :EMPRESA");
        if (fatura)
            sql << QStringLiteral("AND R.EMISSAO >= :DATA_INICIAL AND R.EMISSAO < :DATA_SEGUINTE")
                << QStringLiteral("AND R.TIPO_COMISSAO = 'Fatura'")
                << QStringLiteral("AND (R.STATUS_COMISSAO_FATURA = :STATUS OR R.STATUS_COMISSAO_FATURA IS NULL)");
        else
            sql << QStringLiteral("AND I.DATA >= :DATA_INICIAL AND I.DATA < :DATA_SEGUINTE")
                << QStringLiteral("AND R.TIPO_COMISSAO IN ('Liquidação', 'Liquidação Integral')")
                << QStringLiteral("AND (I.STATUS_COMISSAO_LIQUIDACAO = :STATUS OR I.STATUS_COMISSAO_LIQUIDACAO IS NULL)");
        CondicaoDocumentoComissao(sql, rgexibir.indice());
        sql << QStringLiteral("GROUP BY R.VENDEDOR, RE.NOME, RE.BANCO, BA.NOME, RE.AGENCIA, RE.NUMERO_CONTA, R.DOCUMENTO");
        sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
        sql.parametro(QStringLiteral("DATA_INICIAL"), inicial);
        sql.parametro(QStringLiteral("DATA_SEGUINTE"), (final).addDays(1));
        sql.parametro(QStringLiteral("STATUS"), cbstatus->currentText());
        sql.aplicar(*query1);
        query1->open();
        progresso.contar(query1->recordCount());
        for (query1->first(); !query1->eof(); query1->next()) {
            const auto f = [this](const char* nome) { return query1->field(QString::fromLatin1(nome)); };
            const int codigo = f("R_VENDEDOR").asInt();
            auto [it, novo] = porRepresentante.try_emplace(codigo);
            Linha& l = it->second;
            if (novo) {
                l.nome = f("RE_NOME").asString();
                l.documento = f("R_DOCUMENTO").asString();
                l.banco = f("RE_BANCO").value();
                l.nomeBanco = f("BA_NOME").asString();
                l.agencia = f("RE_AGENCIA").asString();
                l.conta = f("RE_NUMERO_CONTA").asString();
            }
            const double base = f("BASE_CALCULO").asDouble();
            const double bruto = f("VALOR_BRUTO").asDouble();
            // Each line is kept in cents as printed, so the totals below add
            // up to the lines.
            l.base = os::roundMoney(l.base + base);
            l.bruto = os::roundMoney(l.bruto + bruto);
            if (f("R_DOCUMENTO").asString() == QLatin1String("NF"))
                l.brutoNotas = os::roundMoney(l.brutoNotas + bruto);
            progresso.avancar();
        }
    }
    const Parsis& p = ParsisEmpresaAtual();
    const double perc = p.duplo(parsis::Coluna::PERCENTUAL_IRPF), minimo = p.duplo(parsis::Coluna::VALOR_MINIMO_IRPF);
    tbtemp->addField(QStringLiteral("REPRESENTANTE"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("NOME_REPRESENTANTE"), db::FieldType::VarChar, 50);
    for (const char* c : {"BASE_CALCULO", "PERCENTUAL_SOBRE_TOTAL", "VALOR_COMISSAO_BRUTO", "VALOR_COMISSAO_LIQUIDO",
                          "VALOR_IRPF"})
        tbtemp->addField(QString::fromLatin1(c), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("BANCO"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("NOME_BANCO"), db::FieldType::VarChar, 50);
    tbtemp->addField(QStringLiteral("AGENCIA"), db::FieldType::VarChar, 20);
    tbtemp->addField(QStringLiteral("NUMERO_CONTA"), db::FieldType::VarChar, 20);
    tbtemp->addField(QStringLiteral("DOCUMENTO"), db::FieldType::VarChar, 3);
    tbtemp->open();
    for (const auto& [codigo, l] : porRepresentante) {
        totalBase = os::roundMoney(totalBase + l.base);
        totalBruto = os::roundMoney(totalBruto + l.bruto);
    }
    double totalLiquido = 0;
    for (const auto& [codigo, l] : porRepresentante) {
        const double irpf = os::roundMoney(RetencaoIrpfEmpenho(l.brutoNotas, perc, minimo));
        const double liquido = os::roundMoney(l.bruto - irpf);
        totalLiquido = os::roundMoney(totalLiquido + liquido);
        // "% Perc." is the representative's commission rate: gross over base.
        tbtemp->appendRecord({codigo, l.nome, l.base, os::roundHalfAway(ParticipacaoPercentual(l.bruto, l.base), 2),
                              l.bruto, liquido,
                              irpf, l.banco, l.nomeBanco, l.agencia, l.conta, l.documento});
    }
    tbtemp->addIndex(QStringLiteral("IDXNOME_REPRESENTANTE"), QStringLiteral("NOME_REPRESENTANTE;REPRESENTANTE"));
    tbtemp->setIndexName(QStringLiteral("IDXNOME_REPRESENTANTE"));
    edtbase_calculo->setText(os::formatNumber(totalBase, 2));
    edtvalor_bruto->setText(os::formatNumber(totalBruto, 2));
    edtvalor_liquido->setText(os::formatNumber(totalLiquido, 2));
}

#include "reports/titles/urel_mapa_contas_receber_detalhado_por_associado.h"

#include "reports/titles/layout_titulos.h"
#include "frames/relatorio_filtros.h"
#include "services/globais.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

Tfrmrel_mapa_contas_receber_detalhado_por_associado::Tfrmrel_mapa_contas_receber_detalhado_por_associado(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_contas_receber_detalhado_por_associado"),
                     QStringLiteral("Mapa das Contas a Receber por Associado..."), pai)
{
    edtempresa = adicionarEmpresa(QStringLiteral("TODAS AS EMPRESAS..."));
    periodo = adicionarPeriodo();
    cbfiltro = adicionarCombo(QStringLiteral("cbfiltro"), QStringLiteral("Filtrar por"),
                              {QStringLiteral("Emissão"), QStringLiteral("Vencimento"), QStringLiteral("Recebimento")},
                              DataVencimento);
    rotularPeriodoPeloCombo(cbfiltro, periodo,
                            {{QStringLiteral("Emissão Inicial"), QStringLiteral("Emissão Final")},
                             {QStringLiteral("Vencto Inicial"), QStringLiteral("Vencto Final")},
                             {QStringLiteral("Pagto Inicial"), QStringLiteral("Pagto Final")}});
    periodo.rotular(QStringLiteral("Vencto Inicial"), QStringLiteral("Vencto Final"));
    edtcliente = adicionarCodigo(QStringLiteral("cliente"), QStringLiteral("nome_cliente"), cadastros::cliente(),
                                 QStringLiteral("Cliente"), QStringLiteral("Razão Social / Nome do Cliente"));
    // The associate stays as it is through "&Limpar".
    manterNoLimpar({edtcliente->edit, edtcliente->nome});
    rgexibir = adicionarOpcoes(QStringLiteral("rgexibir"), QStringLiteral("Exibir Somente: "),
                               {QStringLiteral("Todos"), QStringLiteral("Abertos"), QStringLiteral("Recebidos")},
                               Abertos);
    cblistar_observacao =
        adicionarCaixa(QStringLiteral("cblistar_observacao"), QStringLiteral("Listar a Observação do Título"), false);
    adicionarPadrao(LigarRecebimentoAosRecebidos(cbfiltro, rgexibir, Recebidos));

    montarTitulos(adicionarLayout(QStringLiteral("qr_windows")));
    montarPagamentos(adicionarLayout(QStringLiteral("qr_windows_pago")));
    definirAposSaida(AposSaida::FecharTela);
    concluirMontagem();
}

QString Tfrmrel_mapa_contas_receber_detalhado_por_associado::montarTitulo()
{
    return TituloPorDataExibir(QStringLiteral("Mapa das Contas a Receber por Associado"), cbfiltro->currentIndex(), rgexibir.indice(), periodo);
}

LayoutRelatorio* Tfrmrel_mapa_contas_receber_detalhado_por_associado::escolherLayout()
{
    // The text-mode choice does not apply: there is no text layout.
    return layoutRelatorio(rgexibir.indice() == Recebidos ? QStringLiteral("qr_windows_pago")
                                                          : QStringLiteral("qr_windows"));
}

void Tfrmrel_mapa_contas_receber_detalhado_por_associado::montarConsulta(SqlRelatorio& sql)
{
    const bool pagos = rgexibir.indice() == Recebidos;
    const int tipo = cbfiltro->currentIndex();
    if (pagos)
        sql << QStringLiteral("SELECT R.DOCUMENTO R_DOCUMENTO, R.NUMERO R_NUMERO, R.SERIE R_SERIE, R.SEQ R_SEQ,")
            << QStringLiteral("I.ITEM I_ITEM, R.EMISSAO R_EMISSAO, R.VENCIMENTO R_VENCIMENTO, I.DATA I_DATA,")
            << QStringLiteral("I.VALOR I_VALOR, I.JUROS_RECEBIDO I_JUROS_RECEBIDO, I.DESCONTO_CONCEDIDO "
                              "I_DESCONTO_CONCEDIDO, ")
                   + SubconsultaParcelasReceber()
            << QStringLiteral("FROM IT_RECEBER I")
            << QStringLiteral("LEFT OUTER JOIN RECEBER R ON(R.EMPRESA = I.EMPRESA AND R.DOCUMENTO = I.DOCUMENTO AND "
                              "R.CLIENTE = I.CLIENTE AND R.NUMERO = I.NUMERO AND R.SERIE = I.SERIE AND R.SEQ = I.SEQ)");
    else
        sql << QStringLiteral("SELECT R.DOCUMENTO R_DOCUMENTO, R.NUMERO R_NUMERO, R.SERIE R_SERIE, R.SEQ R_SEQ,")
            << QStringLiteral("R.EMISSAO R_EMISSAO, R.VENCIMENTO R_VENCIMENTO, R.VALOR R_VALOR,")
            << QStringLiteral("R.DATA_RECEBIMENTO R_DATA_RECEBIMENTO, R.VALOR_RECEBIDO R_VALOR_RECEBIDO,")
            << QStringLiteral("R.JUROS_RECEBIDO R_JUROS_RECEBIDO, R.DESCONTO_CONCEDIDO R_DESCONTO_CONCEDIDO,")
            << QStringLiteral("R.SALDO R_SALDO, R.VALOR_DESPESA R_VALOR_DESPESA, IC.CADASTRO IC_INSTRUCAO_COBRANCA,")
            << QStringLiteral("IC.DESCRICAO IC_DESCRICAO_INSTRUCAO_COBRANCA, R.CLIENTE R_CLIENTE, CL.NOME CL_NOME,")
            << QStringLiteral("R.OBSERVACAO R_OBSERVACAO, R.TAXA_JUROS_MENSAL R_TAXA_JUROS_MENSAL, ")
                   + SubconsultaParcelasReceber()
            << QStringLiteral("FROM RECEBER R");
    sql << QStringLiteral("LEFT OUTER JOIN CLIENTE CL ON(CL.EMPRESA = R.EMPRESA AND CL.CADASTRO = R.CLIENTE)")
        << QStringLiteral("LEFT OUTER JOIN CLIENTE C ON(C.EMPRESA = CL.EMPRESA AND C.CADASTRO = CL.ASSOCIADO)");
    if (!pagos)
        sql << QStringLiteral("LEFT OUTER JOIN INSTRUCAO_COBRANCA IC ON(IC.EMPRESA = R.EMPRESA AND "
                              "IC.CADASTRO = R.INSTRUCAO_COBRANCA)");
    QStringList condicoes;
    if (edtempresa->edit->text().trimmed() != QLatin1String("0")) {
        condicoes << QStringLiteral("R.EMPRESA = :EMPRESA");
        sql.parametro(QStringLiteral("EMPRESA"), edtempresa->valor());
    }
    const QString coluna = tipo == DataEmissao      ? QStringLiteral("R.EMISSAO")
                           : tipo == DataVencimento ? QStringLiteral("R.VENCIMENTO")
                                                    : QStringLiteral("I.DATA");
    // The whole last day, whatever the time a title or receipt carries.
    condicoes << QStringLiteral("%1 >= :DATA_INICIAL AND %1 < :DATA_SEGUINTE").arg(coluna)
              << QStringLiteral("C.CADASTRO = :CLIENTE");
    sql.parametro(QStringLiteral("DATA_INICIAL"), QDateTime(periodo.inicial->dataValida(), QTime(0, 0)));
    sql.parametro(QStringLiteral("DATA_SEGUINTE"), QDateTime(periodo.final->dataValida().addDays(1), QTime(0, 0)));
    sql.parametro(QStringLiteral("CLIENTE"), edtcliente->valor());
    if (!pagos && rgexibir.indice() == Abertos)
        condicoes << QStringLiteral("R.SALDO > 0");
    sql << QStringLiteral("WHERE ") + condicoes.join(QStringLiteral("\nAND "));
    if (pagos)
        sql << (tipo == DataEmissao      ? QStringLiteral("ORDER BY R.EMISSAO, R.VENCIMENTO, I.DATA,")
                : tipo == DataVencimento ? QStringLiteral("ORDER BY R.VENCIMENTO, R.EMISSAO, I.DATA,")
                                         : QStringLiteral("ORDER BY I.DATA, R.VENCIMENTO, R.EMISSAO,"))
            << QStringLiteral("R.DOCUMENTO, R.NUMERO, R.SERIE, R.SEQ, I.ITEM, I.VALOR, I.JUROS_RECEBIDO, "
                              "I.DESCONTO_CONCEDIDO");
    else
        sql << (tipo == DataEmissao ? QStringLiteral("ORDER BY R.EMISSAO, R.VENCIMENTO,")
                                    : QStringLiteral("ORDER BY R.VENCIMENTO, R.EMISSAO,"))
            << QStringLiteral("R.DATA_RECEBIMENTO, R.DOCUMENTO, R.NUMERO, R.SERIE, R.SEQ, R.VALOR, R.VALOR_RECEBIDO,")
            << QStringLiteral("R.JUROS_RECEBIDO, R.DESCONTO_CONCEDIDO, R.SALDO, R.VALOR_DESPESA, R.TAXA_JUROS_MENSAL");
}

void Tfrmrel_mapa_contas_receber_detalhado_por_associado::montarTitulos(LayoutRelatorio& lr)
{
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    const QString d = QStringLiteral(",0.00");
    const ColunasTitulos cols(
        l, false,
        {{QStringLiteral("Doc"), CampoTitulo(QStringLiteral("R_DOCUMENTO")), {}, 0, 22},
         {QStringLiteral("Número"), CampoTitulo(QStringLiteral("R_NUMERO")), {}, 24, 42, true},
         {QStringLiteral("Série"), CampoTitulo(QStringLiteral("R_SERIE")), {}, 70, 24},
         {QStringLiteral("Parc.\\Qtde"), [](const report::Context& c) { return ParcelaLinha(c); }, {}, 96, 40},
         {QStringLiteral("Vencto"), CampoData(QStringLiteral("R_VENCIMENTO")), {}, 138, 50},
         {QStringLiteral("Cliente"), CampoTitulo(QStringLiteral("R_CLIENTE")), {}, 190, 34, true},
         {QStringLiteral("Nome do Cliente"), CampoTitulo(QStringLiteral("CL_NOME")), {}, 228, 120},
         {QStringLiteral("T.C."), CampoTitulo(QStringLiteral("IC_DESCRICAO_INSTRUCAO_COBRANCA")), {}, 350, 55},
         {QStringLiteral("Valor"), CampoTitulo(QStringLiteral("R_VALOR")), d, 407, 60, true},
         {QStringLiteral("Data Recto"), CampoData(QStringLiteral("R_DATA_RECEBIMENTO")), {}, 471, 50},
         {QStringLiteral("Recebido"), CampoTitulo(QStringLiteral("R_VALOR_RECEBIDO")), d, 523, 60, true},
         {QStringLiteral("Juro"), [](const report::Context& c) { return JurosLinha(c); }, d, 585, 50, true},
         {QStringLiteral("Saldo"), CampoTitulo(QStringLiteral("R_SALDO")), d, 637, 80, true}});
    cols.cabecalho(l.columnHeader);
    // The observation on a second line, caption and rows, when asked.
    const auto comObservacao = [this](const report::Context&) { return cblistar_observacao->isChecked(); };
    l.columnHeader.addLabel(QRectF(report::px(24), cols.linha() + report::px(3), report::px(200), 0),
                            QStringLiteral("Observação"))
        .setBold()
        .setWordWrap()
        .setPrintWhen(comObservacao);
    cols.detalhe(l.detail);
    l.detail.addField(QRectF(report::px(24), cols.linha(), l.width() - report::px(24), 0),
                      QStringLiteral("R_OBSERVACAO"))
        .setWordWrap()
        .setPrintWhen(comObservacao);
    // The interest total is the sum of the interest printed.
    cols.totais(l.summary, TextoFixo(QStringLiteral("T.O.T.A.L    G.E.R.A.L...:")),
                {QStringLiteral("Valor"), QStringLiteral("Recebido"), QStringLiteral("Juro"), QStringLiteral("Saldo")});
    MontarRodapePadrao(l);
}

void Tfrmrel_mapa_contas_receber_detalhado_por_associado::montarPagamentos(LayoutRelatorio& lr)
{
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    const QString d = QStringLiteral(",0.00");
    const ColunasTitulos cols(
        l, false,
        {{QStringLiteral("Doc"), CampoTitulo(QStringLiteral("R_DOCUMENTO")), {}, 0, 24},
         {QStringLiteral("Número"), CampoTitulo(QStringLiteral("R_NUMERO")), {}, 26, 50, true},
         {QStringLiteral("Parc.\\Qtde"), [](const report::Context& c) { return ParcelaLinha(c); }, {}, 80, 45},
         {QStringLiteral("Item"), CampoTitulo(QStringLiteral("I_ITEM")), {}, 127, 28, true},
         {QStringLiteral("Emissão"), CampoData(QStringLiteral("R_EMISSAO")), {}, 160, 58},
         {QStringLiteral("Vencto"), CampoData(QStringLiteral("R_VENCIMENTO")), {}, 220, 58},
         {QStringLiteral("Data Pagto"), CampoData(QStringLiteral("I_DATA")), {}, 280, 58},
         {QStringLiteral("Desconto"), CampoTitulo(QStringLiteral("I_DESCONTO_CONCEDIDO")), d, 342, 80, true},
         {QStringLiteral("Juros"), CampoTitulo(QStringLiteral("I_JUROS_RECEBIDO")), d, 426, 80, true},
         {QStringLiteral("Valor Pago"), CampoTitulo(QStringLiteral("I_VALOR")), d, 510, 90, true}});
    cols.cabecalho(l.columnHeader);
    cols.detalhe(l.detail);
    cols.totais(l.summary, TextoFixo(QStringLiteral("T.O.T.A.L    G.E.R.A.L...:")),
                {QStringLiteral("Desconto"), QStringLiteral("Juros"), QStringLiteral("Valor Pago")});
    MontarRodapePadrao(l);
}

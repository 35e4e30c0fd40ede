#include "reports/titles/urel_mapa_contas_receber_detalhado_por_representante.h"

#include "reports/titles/layout_titulos.h"
#include "reports/titles/regras_relatorios_receber.h"
#include "frames/relatorio_filtros.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>

#include <limits>
#include <map>
#include <QLabel>
#include <QToolButton>

namespace {


} // namespace

Tfrmrel_mapa_contas_receber_detalhado_por_representante::Tfrmrel_mapa_contas_receber_detalhado_por_representante(
    QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_contas_receber_detalhado_por_representante"),
                     QStringLiteral("Mapa das Contas a Receber por Representante..."), pai)
{
    adicionarSecao(QStringLiteral("gbopcao_filtro"), QStringLiteral(" Opções de Filtro:  "));
    cbfiltrar_empresa = adicionarCaixa(QStringLiteral("cbfiltrar_empresa"), QStringLiteral("Empresa"), false);
    edtempresa = adicionarCodigo(QStringLiteral("empresa"), QStringLiteral("nome_empresa"), cadastros::empresa(),
                                 QStringLiteral("Empresa"));
    cbfiltrar_data = adicionarCaixa(QStringLiteral("cbfiltrar_data"), QStringLiteral("Data"), false);
    cbfiltro_data = adicionarCombo(QStringLiteral("cbfiltro_data"), QStringLiteral("Data"),
                                   {QStringLiteral("Emissão"), QStringLiteral("Vencimento"), QStringLiteral("Recebimento")},
                                   DataEmissao);
    periodo = adicionarPeriodoDosMapas();
    cbfiltrar_representante =
        adicionarCaixa(QStringLiteral("cbfiltrar_representante"), QStringLiteral("Representante"), false);
    edtrepresentante = adicionarCodigo(QStringLiteral("representante"), QStringLiteral("nome_representante"),
                                       cadastros::representanteVenda(), QStringLiteral("Representante"));
    cbfiltrar_instrucao_cobranca =
        adicionarCaixa(QStringLiteral("cbfiltrar_instrucao_cobranca"), QStringLiteral("Instrução de Cobrança"), false);
    edtinstrucao_cobranca =
        adicionarCodigo(QStringLiteral("instrucao_cobranca"), QStringLiteral("descricao_instrucao_cobranca"),
                        cadastros::instrucaoCobranca(), QStringLiteral("Instrução de Cobrança"));
    adicionarSecao(QStringLiteral("gblistar"), QStringLiteral(" Listar:  "));
    cblistar_todos_titulos =
        adicionarCaixa(QStringLiteral("cblistar_todos_titulos"), QStringLiteral("Todos os Títulos"), false);
    cblistar_titulos_abertos =
        adicionarCaixa(QStringLiteral("cblistar_titulos_abertos"), QStringLiteral("Títulos em Aberto"), true);
    cblistar_titulos_pagos =
        adicionarCaixa(QStringLiteral("cblistar_titulos_pagos"), QStringLiteral("Títulos Recebidos"), false);
    excluirMutuamente({cblistar_todos_titulos, cblistar_titulos_abertos, cblistar_titulos_pagos}, false);
    adicionarSecao(QStringLiteral("gbordem"), QStringLiteral(" Ordem:  "));
    cbseparar_vendedores =
        adicionarCaixa(QStringLiteral("cbseparar_vendedores"), QStringLiteral("Separar Vendedores por Página"), false);
    // "Ordenar pelo Nome do Cliente" keeps its state through "Limpar".
    adicionarPadrao([this] { ordenarNome_ = cbordenar_nome_cliente->isChecked(); });
    cbordenar_nome_cliente =
        adicionarCaixa(QStringLiteral("cbordenar_nome_cliente"), QStringLiteral("Ordenar pelo Nome do Cliente"), false);
    adicionarPadrao([this] { cbordenar_nome_cliente->setChecked(ordenarNome_); });

    filtroDaCaixa(cbfiltrar_empresa, ControlesCodigo(edtempresa));
    filtroDaCaixa(cbfiltrar_representante, ControlesCodigo(edtrepresentante));
    filtroDaCaixa(cbfiltrar_instrucao_cobranca, ControlesCodigo(edtinstrucao_cobranca));
    filtroDaCaixa(cbfiltrar_data,
                  {cbfiltro_data, RotuloDe(cbfiltro_data), periodo.inicial->edit, periodo.inicial->rotulo,
                   periodo.final->edit, periodo.final->rotulo},
                  [this] { periodo.mesAtual(); });
    connect(cbfiltro_data, &QComboBox::currentIndexChanged, this, [this](int i) {
        const bool recebimento = i == DataRecebimento;
        if (recebimento)
            cblistar_titulos_pagos->setChecked(true);
        cblistar_todos_titulos->setEnabled(!recebimento);
        cblistar_titulos_abertos->setEnabled(!recebimento);
    });
    adicionarPadrao([this] {
        for (QCheckBox* c : {cbfiltrar_empresa, cbfiltrar_data, cbfiltrar_representante, cbfiltrar_instrucao_cobranca})
            c->setChecked(false);
        for (CampoCodigoRelatorio* c : {edtempresa, edtrepresentante, edtinstrucao_cobranca})
            c->definir(QString(), QString());
        periodo.inicial->edit->clear();
        periodo.final->edit->clear();
        cbfiltro_data->setCurrentIndex(DataEmissao);
        cblistar_todos_titulos->setEnabled(true);
        cblistar_titulos_abertos->setEnabled(true);
        cblistar_titulos_abertos->setChecked(true);
    });

    usarBotaoFiltrar();
    definirTextoNoDestino(false);
    definirEmailNoDestino(true);
    imprimirDeTbtemp(true);
    montarLayout(adicionarLayout(QStringLiteral("rl")), false);
    montarLayout(adicionarLayout(QStringLiteral("rlpago")), true);
    // The checks follow the fields: the company before the dates.
    definirVerificacaoNaOrdemDaTela(true);
    concluirMontagem();
    for (QCheckBox* c : {cbfiltrar_empresa, cbfiltrar_data, cbfiltrar_representante, cbfiltrar_instrucao_cobranca})
        emit c->toggled(false);
}

bool Tfrmrel_mapa_contas_receber_detalhado_por_representante::ModoPagos() const
{
    return cbfiltro_data->currentIndex() == DataRecebimento || cblistar_titulos_pagos->isChecked();
}

LayoutRelatorio* Tfrmrel_mapa_contas_receber_detalhado_por_representante::escolherLayout()
{
    LayoutRelatorio* l = layoutRelatorio(ModoPagos() ? QStringLiteral("rlpago") : QStringLiteral("rl"));
    l->relatorio.layout().groups.front().newPageBefore = cbseparar_vendedores->isChecked();
    return l;
}

QString Tfrmrel_mapa_contas_receber_detalhado_por_representante::montarTitulo()
{
    switch (cbfiltro_data->currentIndex()) {
    case DataEmissao:
        return QStringLiteral("Mapa das Contas a Receber por Representante das Emissões");
    case DataVencimento:
        return QStringLiteral("Mapa das Contas a Receber por Representante dos Vencimentos");
    default:
        return QStringLiteral("Mapa das Contas a Receber por Representante ( Pagos )");
    }
}

void Tfrmrel_mapa_contas_receber_detalhado_por_representante::validarFiltros()
{
    if (cbfiltrar_empresa->isChecked())
        ExigirCodigo(edtempresa, QStringLiteral("Empresa não Informado. Preencha o Campo para Continuar..."));
    if (cbfiltrar_representante->isChecked())
        ExigirCodigo(edtrepresentante,
                     QStringLiteral("Representante não Informado. Preencha o Campo para Continuar..."));
    if (cbfiltrar_instrucao_cobranca->isChecked())
        ExigirCodigo(edtinstrucao_cobranca,
                     QStringLiteral("Instrução de Cobrança não Informada. Preencha o Campo para Continuar..."));
}

void Tfrmrel_mapa_contas_receber_detalhado_por_representante::montarConsulta(SqlRelatorio& sql)
{
    const bool pagos = ModoPagos();
    const int tipo = cbfiltro_data->currentIndex();
    sql << QStringLiteral("SELECT R.DOCUMENTO R_DOCUMENTO, R.CLIENTE R_CLIENTE, R.NUMERO R_NUMERO, R.SERIE R_SERIE,")
        << QStringLiteral("R.SEQ R_SEQ, R.EMISSAO R_EMISSAO, R.VENCIMENTO R_VENCIMENTO, C.NOME C_NOME,")
        << QStringLiteral("R.BANCO BANCO, BA.NOME NOME_BANCO, R.REFERENCIA R_REFERENCIA, R.VENDEDOR R_VENDEDOR,")
        << QStringLiteral("RV.NOME RV_NOME, RV.EMAIL RV_EMAIL, IC.CADASTRO IC_INSTRUCAO_COBRANCA, R.EMPRESA R_EMPRESA,")
        << QStringLiteral("IC.DESCRICAO IC_DESCRICAO_INSTRUCAO_COBRANCA,");
    if (pagos)
        sql << QStringLiteral("I.ITEM I_ITEM, I.DATA I_DATA, I.VALOR I_VALOR, I.JUROS_RECEBIDO I_JUROS_RECEBIDO,")
            << QStringLiteral("I.DESCONTO_CONCEDIDO I_DESCONTO_CONCEDIDO,");
    else
        sql << QStringLiteral("R.VALOR R_VALOR, R.DATA_RECEBIMENTO R_DATA_RECEBIMENTO, R.JUROS_RECEBIDO R_JUROS_RECEBIDO,")
            << QStringLiteral("R.DESCONTO_CONCEDIDO R_DESCONTO_CONCEDIDO, R.SALDO R_SALDO,")
            << QStringLiteral("R.TAXA_JUROS_MENSAL R_TAXA_JUROS_MENSAL,");
    sql << SubconsultaParcelasReceber();
    if (pagos)
        sql << QStringLiteral("FROM IT_RECEBER I")
            << QStringLiteral("LEFT OUTER JOIN RECEBER R ON (R.EMPRESA = I.EMPRESA AND R.DOCUMENTO = I.DOCUMENTO AND "
                              "R.CLIENTE = I.CLIENTE AND R.NUMERO = I.NUMERO AND R.SERIE = I.SERIE AND R.SEQ = I.SEQ)");
    else
        sql << QStringLiteral("FROM RECEBER R");
    sql << QStringLiteral("LEFT OUTER JOIN CLIENTE C ON (C.EMPRESA = R.EMPRESA AND C.CADASTRO = R.CLIENTE)")
        << QStringLiteral("LEFT OUTER JOIN REPRESENTANTE_VENDA RV ON (RV.EMPRESA = R.EMPRESA AND RV.CADASTRO = R.VENDEDOR)")
        << QStringLiteral("LEFT OUTER JOIN BANCO BA ON(BA.CADASTRO = R.BANCO)")
        << QStringLiteral("LEFT OUTER JOIN INSTRUCAO_COBRANCA IC ON (IC.EMPRESA = R.EMPRESA AND "
                          "IC.CADASTRO = R.INSTRUCAO_COBRANCA)");

    const QString coluna = tipo == DataEmissao      ? QStringLiteral("R.EMISSAO")
                           : tipo == DataVencimento ? QStringLiteral("R.VENCIMENTO")
                                                : QStringLiteral("I.DATA");
    const QList<OpcaoFiltroRelatorio> opcoes{
        OpcaoCodigo(cbfiltrar_empresa, edtempresa, QStringLiteral("R.EMPRESA"), QStringLiteral("Empresa ==>")),
        OpcaoPeriodo(cbfiltrar_data, periodo, [coluna] { return coluna; },
                     [this] { return cbfiltro_data->currentText() + QStringLiteral(" ==>"); }),
        OpcaoCodigo(cbfiltrar_representante, edtrepresentante, QStringLiteral("R.VENDEDOR"),
                    QStringLiteral("Representante ==>")),
        OpcaoCodigo(cbfiltrar_instrucao_cobranca, edtinstrucao_cobranca, QStringLiteral("R.INSTRUCAO_COBRANCA"),
                    QStringLiteral("Instrução Cobrança ==>")),
        OpcaoTitulosAbertos(cblistar_titulos_abertos),
    };
    AplicarOpcoesFiltro(opcoes, sql);
    // Representatives of one name stay apart.
    QString ordem = cbordenar_nome_cliente->isChecked() ? QStringLiteral("ORDER BY RV.NOME, R.VENDEDOR, C.NOME,")
                                                        : QStringLiteral("ORDER BY R.VENDEDOR,");
    if (!cbfiltrar_data->isChecked())
        ordem += QStringLiteral(" R.NUMERO");
    else if (tipo == DataEmissao)
        ordem += QStringLiteral(" R.EMISSAO, C.NOME, R.CLIENTE, R.NUMERO, C.FONE, R.DOCUMENTO");
    else if (tipo == DataVencimento)
        ordem += QStringLiteral(" R.VENCIMENTO, C.NOME, R.CLIENTE, R.NUMERO, R.SEQ, R.DOCUMENTO");
    else
        ordem += QStringLiteral(" I.DATA, C.NOME, R.CLIENTE, R.NUMERO, C.FONE, R.DOCUMENTO");
    ordem += pagos ? QStringLiteral(", R.SEQ, I.ITEM") : QStringLiteral(", R.SEQ");
    sql << ordem;
}

bool Tfrmrel_mapa_contas_receber_detalhado_por_representante::carregarDados()
{
    using db::FieldType;
    const bool pagos = ModoPagos();
    tbtemp->close();
    tbtemp->setFilter({});
    tbtemp->clearFields();
    tbtemp->addField(QStringLiteral("VENDEDOR"), FieldType::Integer);
    tbtemp->addField(QStringLiteral("NOME_VENDEDOR"), FieldType::VarChar, 80);
    tbtemp->addField(QStringLiteral("DOC"), FieldType::VarChar, 2);
    tbtemp->addField(QStringLiteral("NUMERO"), FieldType::Integer);
    tbtemp->addField(QStringLiteral("QUANTIDADE_PARCELAS"), FieldType::VarChar, 5);
    tbtemp->addField(QStringLiteral("CLIENTE"), FieldType::Integer);
    tbtemp->addField(QStringLiteral("NOME_CLIENTE"), FieldType::VarChar, 80);
    tbtemp->addField(QStringLiteral("EMISSAO"), FieldType::Date);
    tbtemp->addField(QStringLiteral("VENCIMENTO"), FieldType::Date);
    tbtemp->addField(QStringLiteral("DESCRICAO_INSTRUCAO_COBRANCA"), FieldType::VarChar, 50);
    tbtemp->addField(QStringLiteral("BANCO"), FieldType::Integer);
    tbtemp->addField(QStringLiteral("NOME_BANCO"), FieldType::VarChar, 50);
    tbtemp->addField(QStringLiteral("REFERENCIA"), FieldType::VarChar, 50);
    tbtemp->addField(QStringLiteral("VALOR"), FieldType::Double);
    tbtemp->addField(QStringLiteral("SALDO"), FieldType::Double);
    tbtemp->addField(QStringLiteral("DATA_RECEBIMENTO"), FieldType::Date);
    tbtemp->addField(QStringLiteral("TAXA_JUROS_MENSAL"), FieldType::Double);
    tbtemp->addField(QStringLiteral("JUROS"), FieldType::Double);
    tbtemp->addField(QStringLiteral("DESCONTO"), FieldType::Double);
    tbtemp->addField(QStringLiteral("ITEM"), FieldType::Integer);
    tbtemp->addField(QStringLiteral("DATA_PAGAMENTO"), FieldType::Date);
    tbtemp->addField(QStringLiteral("VALOR_PAGAMENTO"), FieldType::Double);
    tbtemp->addField(QStringLiteral("EMPRESA"), FieldType::Integer);
    tbtemp->open();
    // One message per representative: a company's representative, or one
    // the companies share.
    destinatarios_ = std::make_unique<DestinatariosPorParte>(*trgeral, partes::representanteVenda());
    {
        EscopoProgresso progresso(QStringLiteral("Filtrando os Dados. Aguarde..."));
        progresso.contar(query1->recordCount());
        const auto f = [this](const char* nome) { return query1->field(QString::fromLatin1(nome)); };
        for (query1->first(); !query1->eof(); query1->next()) {
            const db::Field vendedor = f("R_VENDEDOR");
            destinatarios_->anotar(f("R_EMPRESA").asInt(), vendedor.value(), f("RV_NOME").asString(),
                                   f("RV_EMAIL").asString());
            const QString parcelas =
                TextoParcelaReceber(f("R_SEQ").asInt(), f("QUANTIDADE_PARCELAS").asInt());
            tbtemp->appendRecord({vendedor.value(), f("RV_NOME").value(), f("R_DOCUMENTO").value(), f("R_NUMERO").value(),
                                  parcelas, f("R_CLIENTE").value(), f("C_NOME").value(), DiaCampo(f("R_EMISSAO")),
                                  DiaCampo(f("R_VENCIMENTO")), f("IC_DESCRICAO_INSTRUCAO_COBRANCA").value(), f("BANCO").value(),
                                  f("NOME_BANCO").value(), f("R_REFERENCIA").value(),
                                  pagos ? QVariant() : QVariant(ValorCampoCentavos(f("R_VALOR"))),
                                  pagos ? QVariant() : QVariant(ValorCampoCentavos(f("R_SALDO"))),
                                  pagos ? QVariant() : DiaCampo(f("R_DATA_RECEBIMENTO")),
                                  pagos ? QVariant() : QVariant(ValorCampoCentavos(f("R_TAXA_JUROS_MENSAL"))),
                                  ValorCampoCentavos(pagos ? f("I_JUROS_RECEBIDO") : f("R_JUROS_RECEBIDO")),
                                  ValorCampoCentavos(pagos ? f("I_DESCONTO_CONCEDIDO") : f("R_DESCONTO_CONCEDIDO")),
                                  pagos ? f("I_ITEM").value() : QVariant(), pagos ? DiaCampo(f("I_DATA")) : QVariant(),
                                  pagos ? QVariant(ValorCampoCentavos(f("I_VALOR"))) : QVariant(),
                                  f("R_EMPRESA").value()});
            progresso.avancar();
        }
    }
    representantes_ = destinatarios_->lista();
    return tbtemp->recordCount() > 0;
}

QString Tfrmrel_mapa_contas_receber_detalhado_por_representante::assuntoEmail() const
{
    return ModoPagos() ? QStringLiteral("Relatório das Contas a Receber(Recebidas).")
                       : QStringLiteral("Relatório das Contas a Receber.");
}

QString Tfrmrel_mapa_contas_receber_detalhado_por_representante::corpoEmail() const
{
    return (ModoPagos() ? QStringLiteral("Segue em Anexo o Relatório das Contas a Receber(Recebidas) referente ao "
                                         "período de ")
                        : QStringLiteral("Segue em Anexo o Relatório das Contas a Receber referente ao período de "))
           + periodo.inicial->texto() + QStringLiteral(" à ") + periodo.final->texto() + QStringLiteral(".\r\n\r\n");
}

void Tfrmrel_mapa_contas_receber_detalhado_por_representante::antesDoDestino()
{
    // The preview sends the report only when it is one representative's.
    for (const QString& nome : {QStringLiteral("rl"), QStringLiteral("rlpago")})
        layoutRelatorio(nome)->relatorio.setPreviewSender(
            cbfiltrar_representante->isChecked()
                ? EnvioDaVisualizacao(QStringLiteral("Relatorio_Contas_Receber.pdf"), [this] { return assuntoEmail(); },
                                      [this] { return corpoEmail(); })
                : nullptr);
}

void Tfrmrel_mapa_contas_receber_detalhado_por_representante::enviarPorEmail(LayoutRelatorio& layout)
{
    EnvioPorDestinatario envio;
    envio.arquivo = QStringLiteral("Relatorio_Contas_Receber.pdf");
    envio.assunto = assuntoEmail();
    envio.corpo = corpoEmail();
    envio.selecionar = destinatarios_->seletor(*tbtemp, QStringLiteral("EMPRESA"), QStringLiteral("VENDEDOR"));
    envio.semEmail = [](const DestinatarioRelatorio& d) {
        MensagemAtencao(QStringLiteral("O Representante ") + d.nome
                        + QStringLiteral(" não Possuí E-mail Cadastrado. Verifique..."));
    };
    EnviarRelatorioPorDestinatario(layout.relatorio, representantes_, envio);
}

void Tfrmrel_mapa_contas_receber_detalhado_por_representante::montarLayout(LayoutRelatorio& lr, bool pagos)
{
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    MontarFaixaFiltros(l);
    const QString d = QStringLiteral(",0.00");
    std::vector<ColunaTitulo> colunas;
    QStringList somas;
    if (!pagos) {
        colunas = {{QStringLiteral("Doc"), CampoTitulo(QStringLiteral("DOC")), {}, 0, 22},
                   {QStringLiteral("Número"), CampoTitulo(QStringLiteral("NUMERO")), {}, 24, 45, true},
                   {QStringLiteral("Parc."), CampoTitulo(QStringLiteral("QUANTIDADE_PARCELAS")), {}, 71, 30},
                   {QStringLiteral("Cliente"), CampoTitulo(QStringLiteral("CLIENTE")), {}, 103, 35, true},
                   {QStringLiteral("Razão Social / Nome do Cliente"), CampoTitulo(QStringLiteral("NOME_CLIENTE")), {}, 141,
                    130},
                   {QStringLiteral("Referência"), CampoTitulo(QStringLiteral("REFERENCIA")), {}, 273, 55},
                   {QStringLiteral("Emissão"), CampoData(QStringLiteral("EMISSAO")), {}, 330, 50},
                   {QStringLiteral("Vencto"), CampoData(QStringLiteral("VENCIMENTO")), {}, 382, 50},
                   {QStringLiteral("Valor"), CampoTitulo(QStringLiteral("VALOR")), d, 434, 55, true},
                   {QStringLiteral("T.C."), CampoTitulo(QStringLiteral("DESCRICAO_INSTRUCAO_COBRANCA")), {}, 493, 55},
                   {QStringLiteral("Banco"), CampoTitulo(QStringLiteral("NOME_BANCO")), {}, 550, 55},
                   {QStringLiteral("Saldo"), CampoTitulo(QStringLiteral("SALDO")), d, 607, 70, true},
                   {QStringLiteral("Atraso"),
                    [](const report::Context& c) {
                        return DiasAtrasoReceber(c.number(QStringLiteral("SALDO")),
                                                 DataTitulo(c, QStringLiteral("VENCIMENTO")),
                                                 DataTitulo(c, QStringLiteral("DATA_RECEBIMENTO")), HojeEstacao());
                    },
                    {}, 679, 38, true}};
        somas = {QStringLiteral("Valor"), QStringLiteral("Saldo")};
    } else {
        colunas = {{QStringLiteral("Doc"), CampoTitulo(QStringLiteral("DOC")), {}, 0, 22},
                   {QStringLiteral("Número"), CampoTitulo(QStringLiteral("NUMERO")), {}, 24, 45, true},
                   {QStringLiteral("Parc./Qtde"), CampoTitulo(QStringLiteral("QUANTIDADE_PARCELAS")), {}, 71, 45},
                   {QStringLiteral("Item"), CampoTitulo(QStringLiteral("ITEM")), {}, 118, 25, true},
                   {QStringLiteral("Razão Social / Nome do Cliente"),
                    [](const report::Context& c) {
                        return c.text(QStringLiteral("CLIENTE")) + QLatin1Char(' ') + c.text(QStringLiteral("NOME_CLIENTE"));
                    },
                    {}, 147, 170},
                   {QStringLiteral("Emissão"), CampoData(QStringLiteral("EMISSAO")), {}, 319, 50},
                   {QStringLiteral("Vencto"), CampoData(QStringLiteral("VENCIMENTO")), {}, 371, 50},
                   {QStringLiteral("Data Pagto"), CampoData(QStringLiteral("DATA_PAGAMENTO")), {}, 423, 52},
                   {QStringLiteral("Desc."), CampoTitulo(QStringLiteral("DESCONTO")), d, 477, 70, true},
                   {QStringLiteral("Juros"), CampoTitulo(QStringLiteral("JUROS")), d, 549, 70, true},
                   {QStringLiteral("Vlr Pago"), CampoTitulo(QStringLiteral("VALOR_PAGAMENTO")), d, 621, 96, true}};
        somas = {QStringLiteral("Desc."), QStringLiteral("Juros"), QStringLiteral("Vlr Pago")};
    }
    const ColunasTitulos cols(l, false, colunas);
    cols.cabecalho(l.columnHeader);
    cols.detalhe(l.detail);
    // A representative is a company's own (or one the companies share); the
    // query sorts on his name only when ordered by names.
    report::Group& g = agruparPorParte(
        lr, QStringLiteral("vendedor"),
        {partes::representanteVenda(), QStringLiteral("EMPRESA"), {QStringLiteral("VENDEDOR")},
         {QStringLiteral("NOME_VENDEDOR")}, [this] { return cbordenar_nome_cliente->isChecked(); }});
    cols.texto(g.header, 0, [](const report::Context& c) {
            return c.text(QStringLiteral("VENDEDOR")) + QStringLiteral("-") + c.text(QStringLiteral("NOME_VENDEDOR"));
        })
        .setBold();
    g.header.height = cols.linha() + report::px(2);
    cols.totais(g.footer, TextoFixo(QStringLiteral("T.O.T.A.L. R.E.P.R.E.S.E.N.T.A.N.T.E. ==>")), somas);
    cols.totais(l.summary, TextoFixo(QStringLiteral("T.O.T.A.L. G.E.R.A.L. ==>")), somas);
    MontarRodapePadrao(l, false);
}

#include "reports/sales_analysis/urel_mapa_nota_fiscal_venda_detalhado.h"

#include "frames/cadastro_produto.h"
#include "frames/maiusculas_digitadas.h"
#include "services/globais.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString SemInstrucao = QStringLiteral("NOTAS SEM INSTRUÇÃO DE COBRANÇA INFORMADA");

QString descricaoInstrucao(const report::Context& c)
{
    const QString d = c.text(QStringLiteral("IC_DESCRICAO"));
    return d.isEmpty() ? SemInstrucao : d;
}

} // namespace

Tfrmrel_mapa_nota_fiscal_venda_detalhado::Tfrmrel_mapa_nota_fiscal_venda_detalhado(QWidget* pai)
    : TRelatorioNotasBase(QStringLiteral("frmrel_mapa_nota_fiscal_venda_detalhado"),
                          QStringLiteral("Mapa das Notas Fiscais de Venda (Detalhado)"), pai)
{
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro "));
    cbfiltrar_data = adicionarCaixa(QStringLiteral("cbfiltrar_data"), QStringLiteral("Data de Emissão"), false);
    periodo = adicionarPeriodoDosMapas(QStringLiteral("Informado"));
    adicionarPadrao([this] {
        periodo.inicial->edit->clear();
        periodo.final->edit->clear();
    });
    filtroDaCaixa(cbfiltrar_data,
                  {periodo.inicial->edit, periodo.inicial->rotulo, periodo.final->edit, periodo.final->rotulo},
                  [this] { periodo.mesAtual(); });

    const auto caixa = [this](const char* nome, const char* texto) {
        return adicionarCaixa(QString::fromLatin1(nome), QString::fromUtf8(texto), false);
    };
    const auto codigo = [this](const char* nome, const char* descricao, const CadastroCodigo& cadastro,
                               const char* rotulo) {
        return adicionarCodigo(QString::fromLatin1(nome), QString::fromLatin1(descricao), cadastro,
                               QString::fromUtf8(rotulo));
    };
    cbfiltrar_cliente = caixa("cbfiltrar_cliente", "Cliente");
    edtcliente_inicial = codigo("cliente_inicial", "nome_cliente_inicial", cadastros::cliente(), "Cliente Inicial");
    edtcliente_final = codigo("cliente_final", "nome_cliente_final", cadastros::cliente(), "Cliente Final");
    filtroDaCaixa(cbfiltrar_cliente, ControlesCodigo(edtcliente_inicial) + ControlesCodigo(edtcliente_final));
    cbfiltrar_representante = caixa("cbfiltrar_representante", "Representante");
    edtrepresentante = codigo("representante", "nome_representante", cadastros::representanteVenda(), "Representante");
    filtroCodigo(cbfiltrar_representante, edtrepresentante);
    cbfiltrar_transportadora = caixa("cbfiltrar_transportadora", "Transportadora");
    CadastroCodigo transportadora = cadastros::transportadora();
    transportadora.indiceAlternativo.clear();
    edttransportadora = codigo("transportadora", "nome_transportadora", transportadora, "Transportadora");
    filtroCodigo(cbfiltrar_transportadora, edttransportadora);
    cbfiltrar_natureza_operacao = caixa("cbfiltrar_natureza_operacao", "Natureza de Operação");
    edtnatureza_operacao =
        adicionarCodigoTexto(QStringLiteral("natureza_operacao"), QStringLiteral("descricao_natureza_operacao"),
                             cadastros::naturezaOperacao(), QString(), 20, QStringLiteral("Natureza de Operação"));
    filtroCodigo(cbfiltrar_natureza_operacao, edtnatureza_operacao);
    cbfiltrar_natureza_operacao_item = caixa("cbfiltrar_natureza_operacao_item", "Natureza de Operação - Item");
    edtnatureza_operacao_item = adicionarCodigoTexto(
        QStringLiteral("natureza_operacao_item"), QStringLiteral("descricao_natureza_operacao_item"),
        cadastros::naturezaOperacao(), QString(), 20, QStringLiteral("Natureza de Operação - Item"));
    filtroCodigo(cbfiltrar_natureza_operacao_item, edtnatureza_operacao_item);
    cbfiltrar_produto = caixa("cbfiltrar_produto", "Produto");
    edtproduto = codigo("produto", "descricao_produto", cadastros::produto(), "Produto Inicial");
    edtproduto_final = codigo("produto_final", "descricao_produto_final", cadastros::produto(), "Produto Final");
    filtroDaCaixa(cbfiltrar_produto, ControlesCodigo(edtproduto) + ControlesCodigo(edtproduto_final));
    // An existing initial product fills an empty final one.
    connect(edtproduto, &CampoCodigoRelatorio::alterado, this, [this] {
        if (!edtproduto->nome->text().isEmpty() && edtproduto_final->edit->text().trimmed().isEmpty())
            edtproduto_final->edit->setText(edtproduto->edit->text());
    });
    cbfiltrar_instrucao_cobranca = caixa("cbfiltrar_instrucao_cobranca", "Instrução de Cobrança");
    edtinstrucao_cobranca = codigo("instrucao_cobranca", "descricao_instrucao_cobranca", cadastros::instrucaoCobranca(),
                                   "Instrução de Cobrança");
    filtroCodigo(cbfiltrar_instrucao_cobranca, edtinstrucao_cobranca);
    cbfiltrar_estado = caixa("cbfiltrar_estado", "Estado do Cliente");
    edtestado = adicionarCodigoTexto(QStringLiteral("estado"), QStringLiteral("descricao_estado"),
                                     cadastros::aliquotaEstado(), QString(), 2, QStringLiteral("Estado"));
    MaiusculasDigitadas::instalar(edtestado->edit);
    filtroCodigo(cbfiltrar_estado, edtestado);
    cbfiltrar_subgrupo = caixa("cbfiltrar_subgrupo", "Sub Grupo do Produto");
    edtsubgrupo = codigo("subgrupo", "descricao_subgrupo", cadastros::subgrupoProduto(), "Sub Grupo");
    // The subgroup keeps the group it was chosen with on this screen.
    edtsubgrupo->colunaPai = QStringLiteral("GRUPO");
    edtsubgrupo->pai = [this] { return grupoSubgrupo; };
    edtsubgrupo->classeConsultaTodos = QStringLiteral("Tfrmcons_subgrupo_grupo_produto");
    edtsubgrupo->aoEscolherPai = [this](int g) { grupoSubgrupo = g; };
    filtroCodigo(cbfiltrar_subgrupo, edtsubgrupo);
    adicionarPadrao([this] { grupoSubgrupo = 0; });

    QList<QWidget*> direita;
    direita << adicionarSecao(QStringLiteral("gblistar"), QStringLiteral(" Listar "));
    status = adicionarCaixasStatus(false, true);
    direita << status.todas();
    direita << adicionarSecao(QStringLiteral("gbagrupar"), QStringLiteral(" Agrupar por "));
    cbagrupar_nenhum = adicionarCaixa(QStringLiteral("cbagrupar_nenhum"), QStringLiteral("Nenhum"), true);
    cbagrupar_cliente = adicionarCaixa(QStringLiteral("cbagrupar_cliente"), QStringLiteral("Cliente"), false);
    cbagrupar_instrucao_cobranca = adicionarCaixa(QStringLiteral("cbagrupar_instrucao_cobranca"),
                                                  QStringLiteral("Instrução de Cobrança"), false);
    excluirMutuamente({cbagrupar_nenhum, cbagrupar_cliente, cbagrupar_instrucao_cobranca}, false);
    direita << cbagrupar_nenhum << cbagrupar_cliente << cbagrupar_instrucao_cobranca;
    direita << adicionarSecao(QStringLiteral("gbordem"), QStringLiteral(" Ordem "));
    cbordem_numerica = adicionarCaixa(QStringLiteral("cbordem_numerica"), QStringLiteral("Numérica"), false);
    cbordem_alfabetica = adicionarCaixa(QStringLiteral("cbordem_alfabetica"), QStringLiteral("Alfabética"), true);
    excluirMutuamente({cbordem_numerica, cbordem_alfabetica}, false);
    direita << cbordem_numerica << cbordem_alfabetica;
    adicionarPadrao([this] { cbfiltrar_data->setFocus(); });

    usarBotaoFiltrar(false);
    semDadosEmCaixaSimples();
    montarLayout(adicionarLayout(QStringLiteral("qr")), 0);
    montarLayout(adicionarLayout(QStringLiteral("qr_cliente")), 1);
    montarLayout(adicionarLayout(QStringLiteral("qr_instrucao_cobranca")), 2);
    definirPadroesNaCriacao(true);
    concluirMontagem();
    colunaDireita(direita);
    adjustSize();
}

void Tfrmrel_mapa_nota_fiscal_venda_detalhado::validarFiltros()
{
    if (cbfiltrar_data->isChecked()) {
        periodo.inicial->dataValida();
        periodo.final->dataValida();
    }
    exigirCodigosMarcados({
        {cbfiltrar_cliente, edtcliente_inicial, "Cliente Inicial não Informado. Preencha o Campo para Continuar..."},
        {cbfiltrar_cliente, edtcliente_final, "Cliente Final não Informado. Preencha o Campo para Continuar..."},
        {cbfiltrar_representante, edtrepresentante, "Representante não Informado. Preencha o Campo para Continuar..."},
        {cbfiltrar_transportadora, edttransportadora, "Transportadora não Informada. Preencha o Campo para Continuar..."},
        {cbfiltrar_natureza_operacao, edtnatureza_operacao,
         "Natureza de Operação não Informada. Preencha o Campo para Continuar..."},
        {cbfiltrar_natureza_operacao_item, edtnatureza_operacao_item,
         "Natureza de Operação do Item não Informada. Preencha o Campo para Continuar..."},
        {cbfiltrar_produto, edtproduto, "Produto Inicial não Informado. Preencha o Campo para Continuar..."},
        {cbfiltrar_produto, edtproduto_final, "Produto Final não Informado. Preencha o Campo para Continuar..."},
        {cbfiltrar_instrucao_cobranca, edtinstrucao_cobranca,
         "Instrução de Cobrança não informada. Preencha o campo para continuar..."},
        {cbfiltrar_estado, edtestado, "Estado não informado. Preencha o campo para continuar..."},
        {cbfiltrar_subgrupo, edtsubgrupo, "Sub Grupo não informado. Preencha o campo para continuar..."},
    });
}

QString Tfrmrel_mapa_nota_fiscal_venda_detalhado::montarTitulo()
{
    return QStringLiteral("Relatório das Notas Fiscais de Venda (Detalhado)");
}

void Tfrmrel_mapa_nota_fiscal_venda_detalhado::montarConsulta(SqlRelatorio& sql)
{
    // Conditions of both halves, every value bound once and used by both.
    QStringList condicoes{QStringLiteral("N.EMPRESA = :EMPRESA")};
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    QStringList produtoHalf, servicoHalf;
    FiltroRelatorio1.clear();
    FiltroRelatorio2.clear();
    FiltroRelatorio3.clear();
    const auto nome28 = [](CampoCodigoRelatorio* c) { return c->nome->text().left(28); };
    if (cbfiltrar_data->isChecked()) {
        condicoes << CondicaoPeriodoNotas(QStringLiteral("N.EMISSAO"));
        BindPeriodoNotas(sql, periodo.inicial->dataValida(), periodo.final->dataValida());
        linhaDescricao(QStringLiteral("Emissão ==>"), QStringLiteral(" "),
                       QStringLiteral(" ") + periodo.inicial->texto() + QStringLiteral(" à ") + periodo.final->texto());
    }
    if (cbfiltrar_cliente->isChecked()) {
        condicoes << QStringLiteral("N.CLIENTE BETWEEN :CLIENTE_INICIAL AND :CLIENTE_FINAL");
        sql.parametro(QStringLiteral("CLIENTE_INICIAL"), edtcliente_inicial->valor());
        sql.parametro(QStringLiteral("CLIENTE_FINAL"), edtcliente_final->valor());
        linhaDescricao(QStringLiteral("Cliente ==>"), QStringLiteral(" "),
                       QStringLiteral(" ") + edtcliente_inicial->edit->text() + QStringLiteral(" - ") +
                           nome28(edtcliente_inicial) + QStringLiteral(" à ") + edtcliente_final->edit->text() +
                           QStringLiteral(" - ") + nome28(edtcliente_final));
    }
    const auto codigo = [&](QCheckBox* caixa, CampoCodigoRelatorio* c, const char* coluna, const char* parametro,
                            const char* rotulo) {
        if (!caixa->isChecked())
            return;
        const QString p = QString::fromLatin1(parametro);
        condicoes << QString::fromLatin1(coluna) + QStringLiteral(" = :") + p;
        sql.parametro(p, c->cadastro.codigoTexto ? QVariant(c->texto()) : QVariant(c->valor()));
        linhaDescricao(QString::fromUtf8(rotulo), c->edit->text(), QStringLiteral(" - ") + c->nome->text());
    };
    codigo(cbfiltrar_representante, edtrepresentante, "N.REPRESENTANTE", "REPRESENTANTE", "Representante ==>");
    codigo(cbfiltrar_transportadora, edttransportadora, "N.TRANSPORTADORA", "TRANSPORTADORA", "Transportadora ==>");
    codigo(cbfiltrar_natureza_operacao, edtnatureza_operacao, "N.NATUREZA_OPERACAO", "NATUREZA",
           "Natureza Operação ==>");
    codigo(cbfiltrar_natureza_operacao_item, edtnatureza_operacao_item, "I.NATUREZA_OPERACAO", "NATUREZA_ITEM",
           "Natureza Operação - Item ==>");
    if (cbfiltrar_produto->isChecked()) {
        produtoHalf << QStringLiteral("I.PRODUTO BETWEEN :PRODUTO_INICIAL AND :PRODUTO_FINAL");
        servicoHalf << QStringLiteral("I.SERVICO BETWEEN :PRODUTO_INICIAL AND :PRODUTO_FINAL");
        sql.parametro(QStringLiteral("PRODUTO_INICIAL"), edtproduto->valor());
        sql.parametro(QStringLiteral("PRODUTO_FINAL"), edtproduto_final->valor());
        linhaDescricao(QStringLiteral("Produto ==>"), edtproduto->edit->text(),
                       QStringLiteral(" - ") + edtproduto->nome->text());
    }
    codigo(cbfiltrar_instrucao_cobranca, edtinstrucao_cobranca, "N.INSTRUCAO_COBRANCA", "INSTRUCAO",
           "Instrução de Cobrança ==>");
    codigo(cbfiltrar_estado, edtestado, "CL.ESTADO", "ESTADO", "Estado do Cliente ==>");
    if (cbfiltrar_subgrupo->isChecked()) {
        // The subgroup code alone: that code under every group counts.
        condicoes << QStringLiteral("PR.SUBGRUPO = :SUBGRUPO");
        sql.parametro(QStringLiteral("SUBGRUPO"), edtsubgrupo->valor());
        linhaDescricao(QStringLiteral("Sub Grupo do Produto ==>"), edtsubgrupo->edit->text(),
                       QStringLiteral(" - ") + edtsubgrupo->nome->text());
    }
    const FiltroStatusNota filtro =
        FiltroStatusRelatorioNota(status.valores(), UtilizaNfeEmpresa(), VarianteStatusNota::Detalhado);
    const QString termoStatus = condicaoStatus(sql, filtro);
    if (!termoStatus.isEmpty())
        condicoes << termoStatus;
    FiltroRelatorio1 += QStringLiteral("Notas Fiscais Status ==>");
    FiltroRelatorio2 += QStringLiteral(" ");
    FiltroRelatorio3 += QStringLiteral("   ") + filtro.descricao;

    const auto metade = [&](bool servico) {
        const QString i = servico ? QStringLiteral("I.SERVICO") : QStringLiteral("I.PRODUTO");
        sql << QStringLiteral("SELECT N.SERIE N_SERIE, N.NUMERO N_NUMERO, N.EMISSAO N_EMISSAO, N.CLIENTE N_CLIENTE, "
                              "CL.NOME CL_NOME, N.STATUS N_STATUS, N.CONTATO N_CONTATO,")
            << i + QStringLiteral(" I_PRODUTO, ") +
                   (servico ? QStringLiteral("I.DESCRICAO_SERVICO") : QStringLiteral("PR.DESCRICAO")) +
                   QStringLiteral(" PR_DESCRICAO, ") +
                   (servico ? QStringLiteral("I.UNIDADE_SERVICO") : QStringLiteral("I.UNIDADE")) +
                   QStringLiteral(" I_UNIDADE, I.QUANTIDADE I_QUANTIDADE, I.VALOR I_VALOR, I.TOTAL I_TOTAL,")
            << QStringLiteral("N.REPRESENTANTE N_REPRESENTANTE, RV.NOME RV_NOME, N.INSTRUCAO_COBRANCA "
                              "N_INSTRUCAO_COBRANCA, IC.DESCRICAO IC_DESCRICAO, I.NATUREZA_OPERACAO NATUREZA_OPERACAO,")
            // The line's sequence and kind keep equal lines of one invoice apart.
            << QStringLiteral("I.SEQ I_SEQ, %1 TIPO_ITEM").arg(servico ? 2 : 1)
            << QStringLiteral("FROM NOTA N")
            << (servico ? QStringLiteral("LEFT OUTER JOIN IT_NOTA_SERVICO I") : QStringLiteral("LEFT OUTER JOIN IT_NOTA I")) +
                   QStringLiteral(" ON (I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE AND I.NUMERO = N.NUMERO)")
            << QStringLiteral("LEFT OUTER JOIN CLIENTE CL ON (CL.EMPRESA = N.EMPRESA AND CL.CADASTRO = N.CLIENTE)")
            << QStringLiteral("LEFT OUTER JOIN PRODUTO PR ON (PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = ") + i +
                   QLatin1Char(')')
            << QStringLiteral("LEFT OUTER JOIN REPRESENTANTE_VENDA RV ON (RV.EMPRESA = N.EMPRESA "
                              "AND RV.CADASTRO = N.REPRESENTANTE)")
            << QStringLiteral("LEFT OUTER JOIN INSTRUCAO_COBRANCA IC ON (IC.EMPRESA = N.EMPRESA "
                              "AND IC.CADASTRO = N.INSTRUCAO_COBRANCA)")
            << QStringLiteral("WHERE ") +
                   (condicoes + QStringList{i + QStringLiteral(" IS NOT NULL")} + (servico ? servicoHalf : produtoHalf))
                       .join(QStringLiteral("\n  AND "));
    };
    metade(false);
    sql << QStringLiteral(" UNION ");
    metade(true);
    const bool porInstrucao = cbagrupar_instrucao_cobranca->isChecked();
    const bool numerica = cbordem_numerica->isChecked();
    if (porInstrucao)
        sql << (numerica ? QStringLiteral(" ORDER BY 16, 17, 4, 5, 1, 2, 8, 9, 19, 20")
                         : QStringLiteral(" ORDER BY 17, 16, 5, 4, 1, 2, 9, 8, 19, 20"));
    else
        sql << (numerica ? QStringLiteral(" ORDER BY 4, 5, 1, 2, 8, 9, 19, 20")
                         : QStringLiteral(" ORDER BY 5, 4, 1, 2, 9, 8, 19, 20"));
}

LayoutRelatorio* Tfrmrel_mapa_nota_fiscal_venda_detalhado::escolherLayout()
{
    if (cbagrupar_cliente->isChecked())
        return layoutRelatorio(QStringLiteral("qr_cliente"));
    if (cbagrupar_instrucao_cobranca->isChecked())
        return layoutRelatorio(QStringLiteral("qr_instrucao_cobranca"));
    return layoutRelatorio(QStringLiteral("qr"));
}

void Tfrmrel_mapa_nota_fiscal_venda_detalhado::montarLayout(LayoutRelatorio& lr, int agrupamento)
{
    ListagemNotas d;
    d.faixaFiltros = true;
    const auto col = [](const char* titulo, const char* campo, double x, double w, Qt::Alignment a = Qt::AlignLeft,
                        const char* mascara = "") {
        return ColunaNotas{QString::fromUtf8(titulo), {}, QString::fromLatin1(campo), x, w, a, QString::fromLatin1(mascara)};
    };
    // The invoice line: captions over the items' captions, fields on the invoice's heading.
    QList<ColunaNotas> nota;
    if (agrupamento == 0)
        nota << col("Série", "N_SERIE", 0, 30, Qt::AlignLeft) << col("Número", "N_NUMERO", 34, 44, Qt::AlignRight)
             << col("Emissão", "N_EMISSAO", 84, 54, Qt::AlignHCenter, "dd/mm/yyyy")
             << col("Cliente", "N_CLIENTE", 140, 40, Qt::AlignRight) << col("Nome do Cliente", "CL_NOME", 186, 200)
             << col("Contato", "N_CONTATO", 390, 110) << col("Status", "N_STATUS", 504, 110);
    else
        nota << col("Série", "N_SERIE", 0, 30, Qt::AlignLeft) << col("Número", "N_NUMERO", 34, 44, Qt::AlignRight)
             << col("Emissão", "N_EMISSAO", 84, 54, Qt::AlignHCenter, "dd/mm/yyyy") << col("Contato", "N_CONTATO", 140, 110)
             << col("Vendedor", "N_REPRESENTANTE", 254, 40, Qt::AlignRight)
             << col("Nome do Vendedor", "RV_NOME", 298, 200) << col("Status", "N_STATUS", 504, 110);
    d.legendasExtra = nota;
    d.colunas << col("Produto", "I_PRODUTO", 0, 50, Qt::AlignRight) << col("Descrição do Produto", "PR_DESCRICAO", 56, 290)
              << col("CFOP", "NATUREZA_OPERACAO", 350, 40, Qt::AlignHCenter)
              << col("Qtde.", "I_QUANTIDADE", 394, 70, Qt::AlignRight, ",0.000")
              << col("UN", "I_UNIDADE", 468, 24, Qt::AlignHCenter) << col("Valor", "I_VALOR", 496, 64, Qt::AlignRight, ",0.00")
              << col("Total", "I_TOTAL", 564, 76, Qt::AlignRight, ",0.00");
    const QStringList somas{QStringLiteral("I_QUANTIDADE"), QStringLiteral("I_TOTAL")};
    if (agrupamento == 1) {
        QuebraNotas q;
        q.nome = QStringLiteral("cliente");
        q.chaves = {QStringLiteral("N_CLIENTE")};
        q.cabecalho = [](const report::Context& c) {
            return c.text(QStringLiteral("N_CLIENTE")) + QStringLiteral("  ") + c.text(QStringLiteral("CL_NOME"));
        };
        q.rodape = [](const report::Context& c) { return c.text(QStringLiteral("CL_NOME")) + QStringLiteral(" ==>"); };
        q.somas = somas;
        d.quebras << q;
    } else if (agrupamento == 2) {
        QuebraNotas q;
        q.nome = QStringLiteral("instrucao");
        q.chaves = {QStringLiteral("N_INSTRUCAO_COBRANCA")};
        q.cabecalho = [](const report::Context& c) {
            return c.text(QStringLiteral("N_INSTRUCAO_COBRANCA")) + QStringLiteral("  ") + descricaoInstrucao(c);
        };
        q.rodape = [](const report::Context& c) { return descricaoInstrucao(c) + QStringLiteral(" ==>"); };
        q.somas = somas;
        d.quebras << q;
    }
    // Two series with one number are two invoices.
    QuebraNotas invoice;
    invoice.nome = QStringLiteral("nota");
    invoice.chaves = {QStringLiteral("N_SERIE"), QStringLiteral("N_NUMERO")};
    invoice.camposCabecalho = nota;
    invoice.rodape = [](const report::Context&) { return QStringLiteral("Total da Nota Fiscal ==>"); };
    invoice.somas = somas;
    d.quebras << invoice;
    d.registros = true;
    d.rotuloTotal = QStringLiteral("T.O.T.A.L.  G.E.R.A.L. ==>");
    d.somas = somas;
    MontarListagemNotas(lr, d);
}

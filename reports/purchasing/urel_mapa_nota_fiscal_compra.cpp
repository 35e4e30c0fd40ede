#include "reports/purchasing/urel_mapa_nota_fiscal_compra.h"

#include "frames/relatorio_filtros.h"
#include "services/mensagens.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

Tfrmrel_mapa_nota_fiscal_compra::Tfrmrel_mapa_nota_fiscal_compra(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_nota_fiscal_compra"),
                     QStringLiteral("Mapa das Notas Fiscais de Compra..."), pai)
{
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro:  "));
    cbempresa = adicionarCaixa(QStringLiteral("cbempresa"), QStringLiteral("Empresa"), false);
    edtempresa = adicionarCodigo(QStringLiteral("empresa"), QStringLiteral("instituicao"), cadastros::empresa(),
                                 QStringLiteral("Empresa"), QStringLiteral("Nome da Empresa"));
    cbemissao = adicionarCaixa(QStringLiteral("cbemissao"), QStringLiteral("Emissão"), false);
    emissao = adicionarPeriodo(QStringLiteral("Emissão Inicial"), QStringLiteral("Emissão Final"),
                               QStringLiteral("edtemissao_inicial"), QStringLiteral("edtemissao_final"));
    emissao.inicial->mensagemInvalida = QStringLiteral("Data de emissão inicial não informada ou inválida. Verifique...");
    emissao.final->mensagemInvalida = QStringLiteral("Data de emissão final não informada ou inválida. Verifique...");
    cbrecebimento = adicionarCaixa(QStringLiteral("cbrecebimento"), QStringLiteral("Recebimento"), false);
    recebimento = adicionarPeriodo(QStringLiteral("Recto Inicial"), QStringLiteral("Recto Final"),
                                   QStringLiteral("edtdata_inicial"), QStringLiteral("edtdata_final"));
    recebimento.inicial->mensagemInvalida = QStringLiteral("Data Inicial não Informada ou Inválido. Verifique...");
    recebimento.final->mensagemInvalida = QStringLiteral("Data Final não Informada ou Inválido. Verifique...");
    cbsegmentacao = adicionarCaixa(QStringLiteral("cbsegmentacao"), QStringLiteral("Segmentação"), false);
    edtsegmentacao = adicionarTexto(QStringLiteral("edtsegmentacao"), QStringLiteral("Segmentação"), 9);
    // Digits only: the segmentation is a whole number.
    edtsegmentacao->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edtsegmentacao));
    cbtransportadora = adicionarCaixa(QStringLiteral("cbtransportadora"), QStringLiteral("Transportadora"), false);
    edttransportadora = adicionarCodigo(QStringLiteral("transportadora"), QStringLiteral("nome_transportadora"),
                                        cadastros::transportadora(), QStringLiteral("Transportadora"),
                                        QStringLiteral("Nome da Transportadora"));
    edttransportadora->edit->setMaxLength(8);

    filtroDaCaixa(cbempresa, ControlesCodigo(edtempresa));
    filtroDaCaixa(cbemissao,
                  {emissao.inicial->edit, RotuloDe(emissao.inicial->edit), RotuloDe(emissao.final->edit),
                   emissao.final->edit},
                  [this] { emissao.mesAtual(); });
    filtroDaCaixa(cbrecebimento,
                  {recebimento.inicial->edit, RotuloDe(recebimento.inicial->edit), RotuloDe(recebimento.final->edit),
                   recebimento.final->edit},
                  [this] { recebimento.mesAtual(); });
    filtroDaCaixa(cbsegmentacao, {edtsegmentacao, RotuloDe(edtsegmentacao)});
    filtroDaCaixa(cbtransportadora, ControlesCodigo(edttransportadora));

    adicionarSecao(QStringLiteral("gblistar"), QStringLiteral(" Listar:  "));
    cbcfop_corpo = adicionarCaixa(QStringLiteral("cbcfop_corpo"), QStringLiteral("CFOP do corpo da nota"), true);
    cbcfop_itens = adicionarCaixa(QStringLiteral("cbcfop_itens"), QStringLiteral("CFOP dos itens da nota"), false);
    // A pair with always one ticked: unticking one ticks the other.
    excluirMutuamente({cbcfop_corpo, cbcfop_itens}, false);
    connect(cbcfop_corpo, &QCheckBox::toggled, this, [this](bool marcada) {
        if (!marcada && !cbcfop_itens->isChecked())
            cbcfop_itens->setChecked(true);
    });
    connect(cbcfop_itens, &QCheckBox::toggled, this, [this](bool marcada) {
        if (!marcada && !cbcfop_corpo->isChecked())
            cbcfop_corpo->setChecked(true);
    });
    cbgera_faturamento = adicionarCaixa(QStringLiteral("cbgera_faturamento"),
                                        QStringLiteral("Gera Faturamento Operacional"), false);
    adicionarSecao(QStringLiteral("gbagrupar"), QStringLiteral(" Agrupar:  "));
    adicionarSecao(QStringLiteral("gbordem"), QStringLiteral(" Ordem:  "));
    cbordem_recebimento = adicionarCaixa(QStringLiteral("cbordem_recebimento"),
                                         QStringLiteral("Ordenar pela Data de Recebimento"), true);
    cbordem_fornecedor = adicionarCaixa(QStringLiteral("cbordem_fornecedor"),
                                        QStringLiteral("Ordenar pelo Nome do Fornecedor"), false);
    excluirMutuamente({cbordem_recebimento, cbordem_fornecedor}, false);

    // "Limpar": no filter, every field empty, body natures, receipt order.
    adicionarPadrao([this] {
        for (QCheckBox* c : {cbempresa, cbemissao, cbrecebimento, cbsegmentacao, cbtransportadora})
            c->setChecked(false);
        cbordem_recebimento->setChecked(true);
        cbordem_fornecedor->setChecked(false);
        cbcfop_corpo->setChecked(true);
        cbcfop_itens->setChecked(false);
        cbgera_faturamento->setChecked(false);
        edtempresa->limpar();
        edttransportadora->limpar();
        edtsegmentacao->clear();
        for (const PeriodoRelatorio* p : {&emissao, &recebimento}) {
            p->inicial->edit->clear();
            p->final->edit->clear();
        }
    });
    // "Filtrar" (F10 too), "Limpar" (F5) and "Sair".
    btnImprimir->setText(QStringLiteral("Filtrar"));
    btnImprimir->setObjectName(QStringLiteral("btnfiltrar"));
    btnlimpar->setText(QStringLiteral("Limpar"));
    btnSair->setText(QStringLiteral("Sair"));
    montarLayout(adicionarLayout(QStringLiteral("rl")));
    definirTextoNoDestino(false);
    definirEmailNoDestino(false);
    definirLayoutsDeFiltro(true);
    concluirMontagem();
}

double Tfrmrel_mapa_nota_fiscal_compra::ValorCompras(const QVariant& geraFaturamento, const QVariant& total)
{
    return geraFaturamento.toString() == QLatin1String("2") ? total.toDouble() : 0.0;
}

double Tfrmrel_mapa_nota_fiscal_compra::ValorOutras(const QVariant& geraFaturamento, const QVariant& total)
{
    return geraFaturamento.toString() == QLatin1String("2") ? 0.0 : total.toDouble();
}

QString Tfrmrel_mapa_nota_fiscal_compra::montarTitulo()
{
    return QStringLiteral("Mapa das Notas Fiscais de Compra");
}

bool Tfrmrel_mapa_nota_fiscal_compra::prepararParaImprimir()
{
    // The company is asked for before the dates (and again with the other codes).
    validarEmpresa();
    return TRelatorioBase::prepararParaImprimir();
}

void Tfrmrel_mapa_nota_fiscal_compra::validarEmpresa()
{
    if (cbempresa->isChecked())
        ExigirCodigo(edtempresa, QStringLiteral("Empresa não Informado. Preencha o Campo para Continuar..."));
}

// The company, segmentation and carrier of the ticked filters; carriers of
// the current company whatever company is chosen. The dates were checked
// before (the visible ones).
void Tfrmrel_mapa_nota_fiscal_compra::validarFiltros()
{
    validarEmpresa();
    if (cbsegmentacao->isChecked() && edtsegmentacao->text().trimmed().isEmpty()) {
        edtsegmentacao->setFocus();
        MensagemAtencao(QStringLiteral("Segmentação não Informada. Preencha o Campo para Continuar..."), true);
    }
    if (cbtransportadora->isChecked())
        ExigirCodigo(edttransportadora,
                     QStringLiteral("Transportadora não Informado. Preencha o Campo para Continuar..."));
}

void Tfrmrel_mapa_nota_fiscal_compra::montarConsulta(SqlRelatorio& sql)
{
    const bool itens = cbcfop_itens->isChecked();
    sql << QStringLiteral("SELECT E.NUMERO, E.NOTA E_NOTA, E.EMISSAO E_EMISSAO, E.RECEBIMENTO E_RECEBIMENTO, "
                          "E.FORNECEDOR E_FORNECEDOR, F.NOME F_NOME,")
        << QStringLiteral("NA.GERA_FATURAMENTO_OPERACIONAL NA_GERA_FATURAMENTO_OPERACIONAL, E.SEGMENTACAO E_SEGMENTACAO,");
    if (itens) {
        // An item's value: its total with its taxes and apportioned charges;
        // a value left empty on an item counts as zero.
        sql << QStringLiteral("I.NATUREZA_OPERACAO E_NATUREZA, SUM(COALESCE(I.VALOR_IPI, 0)) E_VALOR_IPI, "
                              "SUM(COALESCE(I.VALOR_ICMS, 0)) E_VALOR_ICMS,")
            << QStringLiteral("SUM(COALESCE(I.TOTAL, 0) + COALESCE(I.VALOR_IPI, 0) + COALESCE(I.VALOR_SUBSTITUICAO, 0) + "
                              "COALESCE(I.VALOR_FRETE_RATEADO, 0) + COALESCE(I.VALOR_DESPESA_RATEADO, 0) - "
                              "COALESCE(I.VALOR_DESCONTO_RATEADO, 0)) E_TOTAL")
            << QStringLiteral("FROM ENTRADA E")
            << QStringLiteral("LEFT JOIN IT_ENTRADA I ON I.EMPRESA = E.EMPRESA AND I.NUMERO = E.NUMERO")
            << QStringLiteral("LEFT JOIN FORNECEDOR F ON F.EMPRESA = E.EMPRESA AND F.CADASTRO = E.FORNECEDOR")
            << QStringLiteral("LEFT JOIN NATUREZA_OPERACAO NA ON NA.EMPRESA = I.EMPRESA AND NA.CADASTRO = "
                              "I.NATUREZA_OPERACAO");
    } else {
        // One row per invoice: the items add nothing to the body's values.
        sql << QStringLiteral("E.NATUREZA E_NATUREZA, E.VALOR_IPI E_VALOR_IPI, E.VALOR_ICMS E_VALOR_ICMS, E.TOTAL E_TOTAL")
            << QStringLiteral("FROM ENTRADA E")
            << QStringLiteral("LEFT JOIN FORNECEDOR F ON F.EMPRESA = E.EMPRESA AND F.CADASTRO = E.FORNECEDOR")
            << QStringLiteral("LEFT JOIN NATUREZA_OPERACAO NA ON NA.EMPRESA = E.EMPRESA AND NA.CADASTRO = E.NATUREZA");
    }
    using C = CondicaoRelatorio;
    using L = LinhaFiltroRelatorio;
    QList<OpcaoFiltroRelatorio> o;
    o << OpcaoCodigo(cbempresa, edtempresa, QStringLiteral("E.EMPRESA"), QStringLiteral("Empresa ==>"));
    o << OpcaoPeriodo(cbemissao, emissao, [] { return QStringLiteral("E.EMISSAO"); },
                      [] { return QStringLiteral("Emissão ==>"); });
    o << OpcaoPeriodo(cbrecebimento, recebimento, [] { return QStringLiteral("E.RECEBIMENTO"); },
                      [] { return QStringLiteral("Recebimento ==>"); });
    o << OpcaoFiltroRelatorio{
        cbsegmentacao,
        [this] { return QList{C::igual(QStringLiteral("E.SEGMENTACAO"), edtsegmentacao->text().trimmed().toLongLong())}; },
        [this] { return QList{L{QStringLiteral("Segmentação ==>"), edtsegmentacao->text().trimmed(), QString()}}; },
        {}};
    o << OpcaoCodigo(cbtransportadora, edttransportadora, QStringLiteral("E.TRANSPORTADORA"),
                     QStringLiteral("Transportadora ==>"));
    o << OpcaoFiltroRelatorio{
        cbgera_faturamento,
        [] { return QList{C::igual(QStringLiteral("NA.GERA_FATURAMENTO_OPERACIONAL"), QStringLiteral("2"))}; },
        [] { return QList<L>(); },
        {}};
    AplicarOpcoesFiltro(o, sql);
    if (itens)
        sql << QStringLiteral("GROUP BY E.NUMERO, E.NOTA, E.EMISSAO, E.RECEBIMENTO, E.FORNECEDOR, F.NOME, "
                              "NA.GERA_FATURAMENTO_OPERACIONAL, E.SEGMENTACAO, I.NATUREZA_OPERACAO");
    // The entry number, then the item nature, keep lines of equal keys in one order.
    const QString desempate = itens ? QStringLiteral(", I.NATUREZA_OPERACAO") : QString();
    if (cbordem_recebimento->isChecked())
        sql << QStringLiteral("ORDER BY E.RECEBIMENTO, E.FORNECEDOR, E.NUMERO") + desempate;
    else if (cbordem_fornecedor->isChecked())
        sql << QStringLiteral("ORDER BY F.NOME, E.RECEBIMENTO, E.NUMERO") + desempate;
    else
        sql << QStringLiteral("ORDER BY E.NUMERO, E.RECEBIMENTO") + desempate;
}

void Tfrmrel_mapa_nota_fiscal_compra::montarLayout(LayoutRelatorio& lr)
{
    // The printer after set-up is not offered here: nothing is printed.
    lr.imprimeAposConfigurar = false;
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    MontarFaixaFiltros(l);
    const double linha = px(13);
    const QString mascara = QStringLiteral(",0.00");
    const QString data = QStringLiteral("dd/mm/yyyy");
    const auto compras = [](const report::Context& c) {
        return QVariant(ValorCompras(c.value(QStringLiteral("NA_GERA_FATURAMENTO_OPERACIONAL")),
                                     c.value(QStringLiteral("E_TOTAL"))));
    };
    const auto outras = [](const report::Context& c) {
        return QVariant(ValorOutras(c.value(QStringLiteral("NA_GERA_FATURAMENTO_OPERACIONAL")),
                                    c.value(QStringLiteral("E_TOTAL"))));
    };
    const auto numero = [](const char* campo) {
        return [f = QString::fromLatin1(campo)](const report::Context& c) { return QVariant(c.number(f)); };
    };
    const struct Coluna {
        const char* titulo;
        double x, largura;
        report::ValueFunction valor;
        const char* campo;
        QString mascara;
    } colunas[] = {
        {"Seg.", 0, 30, {}, "E_SEGMENTACAO", {}},
        {"Nota Fiscal", 32, 52, {}, "E_NOTA", {}},
        {"Emissão", 88, 54, {}, "E_EMISSAO", data},
        {"Recto", 144, 54, {}, "E_RECEBIMENTO", data},
        {"CFOP", 200, 44, {}, "E_NATUREZA", {}},
        {"Compras", 484, 62, compras, nullptr, mascara},
        {"Outras", 548, 58, outras, nullptr, mascara},
        {"IPI", 608, 52, numero("E_VALOR_IPI"), nullptr, mascara},
        {"Icms", 662, 56, numero("E_VALOR_ICMS"), nullptr, mascara},
    };
    l.columnHeader.height = linha + px(4);
    l.detail.height = linha;
    for (const Coluna& c : colunas) {
        const QRectF r{px(c.x), 0, px(c.largura), linha};
        const Qt::Alignment a = c.valor || c.x == 0 || c.x == 32 ? Qt::AlignRight : Qt::AlignLeft;
        l.columnHeader.addLabel(r, QString::fromUtf8(c.titulo), a).setBold();
        if (c.valor)
            l.detail.addComputed(r, c.valor, c.mascara, a);
        else
            l.detail.addField(r, QString::fromLatin1(c.campo), c.mascara, a);
    }
    l.columnHeader.addLabel({px(246), 0, px(236), linha}, QStringLiteral("Código - Razão Social / Nome do Fornecedor"))
        .setBold();
    l.detail.addComputed({px(246), 0, px(236), linha}, [](const report::Context& c) {
        return QVariant(c.text(QStringLiteral("E_FORNECEDOR")) + QStringLiteral(" - ") + c.text(QStringLiteral("F_NOME")));
    });
    l.columnHeader.addLine(linha + px(2));
    l.summary.height = linha + px(6);
    l.summary.addLine(px(1));
    l.summary.addLabel({px(246), px(3), px(236), linha}, QStringLiteral("T.O.T.A.L. G.E.R.A.L. ==>"), Qt::AlignRight)
        .setBold();
    for (const Coluna& c : colunas)
        if (c.valor)
            l.summary.addTotal({px(c.x), px(3), px(c.largura), linha}, report::TotalKind::Sum, c.valor, mascara,
                               Qt::AlignRight)
                .setBold();
    // A page footer with no content of its own: the screen code's stamp alone goes there.
    l.pageFooter.height = px(21);
}

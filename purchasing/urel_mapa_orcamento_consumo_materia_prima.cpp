/*
 * Totals the material quantities behind sales quotes and prints them grouped by quote and product.
 * The constructor creates the filter widgets and the fixed report layout; the overridden methods
 * then work on what the user chose. validarFiltros tidies and checks fields, montarConsulta turns
 * the ticked ones into SQL and filter texts, and carregarDados condenses the rows of query1 into
 * the in-memory table tbtemp, which feeds the layout. The field names declared in carregarDados
 * must therefore match those the layout uses.
 */
#include "purchasing/urel_mapa_orcamento_consumo_materia_prima.h"

#include "frames/relatorio_filtros.h"
#include "platform/db/memory_table.h"
#include "platform/ui/key_filter.h"
#include "purchasing/consumo_orcamento.h"
#include "services/globais.h"
#include "services/mensagens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Gathers the widgets of one code field so that its tick box can govern them together. The label
// above the name is optional and joins the list when present, which keeps a null pointer out of
// it.
QList<QWidget*> controlesConsumo(CampoCodigoRelatorio* c)
{
    QList<QWidget*> r{c->rotulo, c->edit, c->botao, c->nome};
    if (c->rotuloNome)
        r << c->rotuloNome;
    return r;
}

} // namespace

Tfrmrel_mapa_orcamento_consumo_materia_prima::Tfrmrel_mapa_orcamento_consumo_materia_prima(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_orcamento_consumo_materia_prima"),
                     QStringLiteral("Acompanhamentos dos Orçamentos..."), pai)
{
    cbemissao = adicionarCaixa(QStringLiteral("cbemissao"), QStringLiteral("Data da Emissão"), false);
    emissao = adicionarPeriodo();
    emissao.inicial->mensagemInvalida = QStringLiteral("Data Inicial da Emissão não Informado ou Inválido. Verifique...");
    emissao.final->mensagemInvalida = QStringLiteral("Data Final da Emissão não Informado ou Inválido. Verifique...");
    cbcliente = adicionarCaixa(QStringLiteral("cbcliente"), QStringLiteral("Cliente"), false);
    edtcliente = adicionarCodigo(QStringLiteral("cliente"), QStringLiteral("nome_cliente"), cadastros::cliente(),
                                 QStringLiteral("Cliente"), QStringLiteral("Razão Social / Nome do Cliente"));
    cbstatus = adicionarCaixa(QStringLiteral("cbstatus"), QStringLiteral("Status do Orçamento"), false);
    // Index 3, Pendente, is the initial choice, and the reset action below repeats that number, so
    // reordering the captions means changing both. The caption itself goes into the query as the
    // status, so rewording one changes what is searched for.
    cbstatus_orcamento = adicionarCombo(QStringLiteral("cbstatus_orcamento"), QString(),
                                        {QStringLiteral("Aprovado"), QStringLiteral("Cancelado"),
                                         QStringLiteral("Negócio Perdido"), QStringLiteral("Pendente")},
                                        3);
    cbestado = adicionarCaixa(QStringLiteral("cbestado"), QStringLiteral("Estado"), false);
    edtestado = adicionarCodigoTexto(QStringLiteral("estado"), QStringLiteral("nome_estado"), cadastros::aliquotaEstado(),
                                     QString(), 2, QStringLiteral("Estado"), QStringLiteral("Nome do Estado"));
    cbnumero = adicionarCaixa(QStringLiteral("cbnumero"), QStringLiteral("Número"), false);
    edtnumero = adicionarTexto(QStringLiteral("edtnumero"), QStringLiteral("Número (separado por vírgula)"));
    filtroDaCaixa(cbemissao, {emissao.inicial->rotulo, emissao.inicial->edit, emissao.final->rotulo, emissao.final->edit});
    filtroDaCaixa(cbcliente, controlesConsumo(edtcliente));
    filtroDaCaixa(cbstatus, {cbstatus_orcamento});
    filtroDaCaixa(cbestado, controlesConsumo(edtestado));
    filtroDaCaixa(cbnumero, {edtnumero});
    // Puts the filters back to their starting choices. Code and name are emptied together, so no
    // old name stays behind for validarFiltros to accept.
    adicionarPadrao([this] {
        for (QCheckBox* c : {cbemissao, cbcliente, cbstatus, cbestado, cbnumero})
            c->setChecked(false);
        edtcliente->definir(QString(), QString());
        edtestado->definir(QString(), QString());
        edtnumero->clear();
        cbstatus_orcamento->setCurrentIndex(3);
        cbemissao->setFocus();
    });

    // The table starts without fields; carregarDados defines them on every run. Printing reads
    // from it because the report shows accumulated quantities, not the raw rows of query1.
    tbtemp = std::make_unique<db::MemoryTable>();
    imprimirDeTbtemp(true);
    definirTextoNoDestino(false);
    btnImprimir->setText(QStringLiteral("Filtrar"));
    btnImprimir->setObjectName(QStringLiteral("btnfiltrar"));

    auto& l = adicionarLayout(QStringLiteral("rl")).relatorio.layout();
    MontarCabecalhoPadrao(l);
    MontarFaixaFiltros(l);
    const double largura = l.width();
    report::Band& cab = l.pageHeader;
    // The header band already holds the standard heading and the filter strip, so its present
    // height is where the column titles start. The lowest titles sit at y0 + 30 and are 10 high,
    // ending at y0 + 40; the rule follows at y0 + 42 and the band closes at y0 + 44. Reading the
    // height before the two calls above would lay the titles over their content.
    const double y0 = cab.height;
    // Four heading lines: the quote, the product, the material.
    const struct {
        double x, y, w;
        const char* texto;
    } titulos[] = {{0, 0, 60, "Número"},     {0, 10, 60, "Orçamento"},  {62, 0, 60, "Status"},
                   {124, 0, 60, "Emissão"},  {186, 0, 150, "Contato"},   {10, 20, 50, "Produto"},
                   {62, 20, 300, "Descrição do Produto"}, {20, 30, 60, "Material"},
                   {82, 30, 300, "Descrição do Material"}, {390, 30, 30, "UN"}};
    for (const auto& t : titulos)
        cab.addLabel({t.x, y0 + t.y, t.w, 10}, QString::fromUtf8(t.texto)).setBold();
    // The quantity column hangs from the right edge and so depends on the page width, unlike the
    // fixed positions in the table. Detail and totals use the same box, 90 wide, to line up under
    // it.
    cab.addLabel({largura - 90, y0 + 30, 90, 10}, QStringLiteral("Quantidade"), Qt::AlignRight).setBold();
    cab.addLine(y0 + 42);
    cab.height = y0 + 44;
    report::Group& orc = l.addGroup(QStringLiteral("ORCAMENTO"), {QStringLiteral("NUMERO")});
    orc.header.addField({0, 0, 60, 10}, QStringLiteral("NUMERO"), QStringLiteral("000000")).setBold();
    orc.header.addField({62, 0, 60, 10}, QStringLiteral("STATUS"));
    orc.header.addField({124, 0, 60, 10}, QStringLiteral("EMISSAO"));
    orc.header.addField({186, 0, 200, 10}, QStringLiteral("CONTATO"));
    orc.header.height = 12;
    orc.footer.addLabel({largura - 250, 0, 150, 10}, QStringLiteral("TOTAL ORÇAMENTO: ")).setBold();
    // The same field is summed per product, per quote and for the whole report. A quote with
    // materials of 2.5 and 1.5 under one product and 4 under another gives product totals of 4 and
    // 4 and a quote total of 8.
    orc.footer.addTotal({largura - 90, 0, 90, 10}, report::TotalKind::Sum, QStringLiteral("QUANTIDADE_MATERIAL"),
                        QStringLiteral(",0.000"))
        .setBold();
    orc.footer.height = 14;
    // The quote number is part of the product key on purpose. If quote 10 ends with product 5 and
    // quote 11 begins with product 5, PRODUTO alone would not change, and the two quotes would
    // share one product block.
    report::Group& prod = l.addGroup(QStringLiteral("PRODUTO"), {QStringLiteral("NUMERO"), QStringLiteral("PRODUTO")});
    prod.header.addField({10, 0, 50, 10}, QStringLiteral("PRODUTO"));
    prod.header.addField({62, 0, 320, 10}, QStringLiteral("DESCRICAO_PRODUTO"));
    prod.header.height = 12;
    prod.footer.addLabel({largura - 250, 0, 150, 10}, QStringLiteral("TOTAL PRODUTO: "));
    prod.footer.addTotal({largura - 90, 0, 90, 10}, report::TotalKind::Sum, QStringLiteral("QUANTIDADE_MATERIAL"),
                         QStringLiteral(",0.000"));
    prod.footer.height = 12;
    // The positions 20, 82 and 390 repeat those of the material titles in the heading table; move
    // them together.
    report::Band& d = l.detail;
    d.addField({20, 0, 60, 10}, QStringLiteral("MATERIA_PRIMA"));
    d.addField({82, 0, 300, 10}, QStringLiteral("DESCRICAO_MATERIA_PRIMA"));
    d.addField({390, 0, 30, 10}, QStringLiteral("UNIDADE_MATERIA_PRIMA"));
    d.addField({largura - 90, 0, 90, 10}, QStringLiteral("QUANTIDADE_MATERIAL"), QStringLiteral(",0.000"), Qt::AlignRight);
    d.height = 11;
    l.summary.addLine(1);
    l.summary.addLabel({largura - 250, 4, 150, 10}, QStringLiteral("TOTAL GERAL: ")).setBold();
    l.summary.addTotal({largura - 90, 4, 90, 10}, report::TotalKind::Sum, QStringLiteral("QUANTIDADE_MATERIAL"),
                       QStringLiteral(",0.000"))
        .setBold();
    l.summary.height = 16;
    MontarRodapePadrao(l);
    // Destination 3 prints after the printer set-up.
    concluirMontagem();
    resize(760, 420);
}

QString Tfrmrel_mapa_orcamento_consumo_materia_prima::montarTitulo()
{
    return QStringLiteral("Acompanhamento dos Orçamentos");
}

// Checks the ticked filters before the query is built. For customer and state it tests the name
// rather than the code, so a code that brought up no name is refused as well as an empty one.
// Focus moves before the message, leaving the user on the field to correct.
void Tfrmrel_mapa_orcamento_consumo_materia_prima::validarFiltros()
{
    if (cbcliente->isChecked() && edtcliente->nome->text().trimmed().isEmpty()) {
        edtcliente->edit->setFocus();
        MensagemAtencao(QStringLiteral("Cliente não Informado. Preencha o Campo para Continuar..."), true);
    }
    if (cbestado->isChecked() && edtestado->nome->text().trimmed().isEmpty()) {
        edtestado->edit->setFocus();
        MensagemAtencao(QStringLiteral("Estado não Informado. Preencha o Campo para Continuar..."), true);
    }
    // Spaces are removed and the result written back to the field, so "10, 20" becomes "10,20".
    // montarConsulta later parses and prints that same cleaned text.
    if (cbnumero->isChecked()) {
        QString t = edtnumero->text();
        edtnumero->setText(t.remove(QLatin1Char(' ')));
        if (!consumo::NumerosDigitados(edtnumero->text())) {
            edtnumero->setFocus();
            MensagemAtencao(consumo::MensagemNumerosInvalidos, true);
        }
    }
}

// Fills the filter structure and, alongside it, three parallel lists: label, code and value. Each
// ticked filter adds one entry to all three, with a blank as code where there is none, so that the
// lines stay level with each other in print.
void Tfrmrel_mapa_orcamento_consumo_materia_prima::montarConsulta(SqlRelatorio& sql)
{
    consumo::Filtro f;
    QStringList rotulos, codigos, valores;
    if ((f.porEmissao = cbemissao->isChecked())) {
        f.emissaoInicial = *emissao.inicial->data();
        f.emissaoFinal = *emissao.final->data();
        rotulos << QStringLiteral("Emissão ==>");
        codigos << QStringLiteral(" ");
        valores << emissao.inicial->texto() + QStringLiteral(" à ") + emissao.final->texto();
    }
    if ((f.porCliente = cbcliente->isChecked())) {
        // The search goes by the customer's name; the code is kept just for the printed filter
        // line.
        f.nomeCliente = edtcliente->nome->text().trimmed();
        rotulos << QStringLiteral("Cliente ==>");
        codigos << edtcliente->edit->text();
        valores << QStringLiteral(" - ") + f.nomeCliente;
    }
    if ((f.porStatus = cbstatus->isChecked())) {
        f.status = cbstatus_orcamento->currentText();
        rotulos << QStringLiteral("Status ==>");
        codigos << QStringLiteral(" ");
        valores << f.status;
    }
    if ((f.porEstado = cbestado->isChecked())) {
        f.estado = edtestado->texto();
        rotulos << QStringLiteral("Estado ==>");
        codigos << f.estado;
        valores << QStringLiteral(" - ") + edtestado->nome->text();
    }
    if ((f.porNumeros = cbnumero->isChecked())) {
        // validarFiltros has already refused text that yields no numbers, so the empty list is
        // merely a fallback.
        f.numeros = consumo::NumerosDigitados(edtnumero->text()).value_or(QList<int>{});
        rotulos << QStringLiteral("Números ==>");
        codigos << QStringLiteral(" ");
        valores << edtnumero->text();
    }
    consumo::MontarConsulta(sql, EmpresaAtual, f);
    // Ends every entry with a carriage return, the last included, and gives an empty string for no
    // entries. With issue date and status ticked, the labels become "Emissão ==>", return, "Status
    // ==>", return.
    const auto linhas = [](const QStringList& l) { return l.isEmpty() ? QString() : l.join(QLatin1Char('\r')) + QLatin1Char('\r'); };
    // All three texts are assigned on every run, even when empty, so filter lines from an earlier
    // run do not linger.
    FiltroRelatorio1 = linhas(rotulos);
    FiltroRelatorio2 = linhas(codigos);
    FiltroRelatorio3 = linhas(valores);
}

// Accumulates the rows of query1 and rebuilds tbtemp from the result. The return value tells
// whether there is anything to print; with no rows the table is still left open, just empty.
bool Tfrmrel_mapa_orcamento_consumo_materia_prima::carregarDados()
{
    const QList<consumo::Linha> linhas = consumo::Acumular(*query1);
    // A second run finds the table open and its fields defined, so it is closed and cleared before
    // the same fields are added again.
    tbtemp->close();
    tbtemp->clearFields();
    using db::FieldType;
    tbtemp->addField(QStringLiteral("NUMERO"), FieldType::Integer);
    tbtemp->addField(QStringLiteral("STATUS"), FieldType::VarChar, 15);
    // The issue date is held as text, which is why the layout gives its field no date format.
    tbtemp->addField(QStringLiteral("EMISSAO"), FieldType::VarChar, 10);
    tbtemp->addField(QStringLiteral("CONTATO"), FieldType::VarChar, 25);
    tbtemp->addField(QStringLiteral("PRODUTO"), FieldType::Integer);
    tbtemp->addField(QStringLiteral("DESCRICAO_PRODUTO"), FieldType::VarChar, 120);
    tbtemp->addField(QStringLiteral("UNIDADE_PRODUTO"), FieldType::VarChar, 3);
    tbtemp->addField(QStringLiteral("MATERIA_PRIMA"), FieldType::Integer);
    tbtemp->addField(QStringLiteral("DESCRICAO_MATERIA_PRIMA"), FieldType::VarChar, 120);
    tbtemp->addField(QStringLiteral("UNIDADE_MATERIA_PRIMA"), FieldType::VarChar, 3);
    tbtemp->addField(QStringLiteral("QUANTIDADE_MATERIAL"), FieldType::Double);
    tbtemp->open();
    // Values go in by position, so their order must follow the addField calls above exactly.
    for (const consumo::Linha& l : linhas)
        tbtemp->appendRecord({l.numero, l.status, l.emissao, l.contato, l.produto, l.descricaoProduto, l.unidadeProduto,
                              l.materiaPrima, l.descricaoMaterial, l.unidadeMaterial, l.quantidade});
    return !linhas.isEmpty();
}

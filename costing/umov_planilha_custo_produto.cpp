/*
 * Keeps one product cost sheet as a working copy, planilha_, and shows it through text boxes and
 * three in-memory tables bound to grids. mostrarLinhas and mostrar push the copy out to the
 * screen; lerCampos and lerLinhas pull typed values back, so recalculating and saving read the
 * screen first. construir builds the material lines, CalcularPlanilha derives totals and price,
 * and database changes go through executarGravacao, which commits or rolls back. nova_ separates a
 * sheet not yet stored from a loaded one, and carregando_ silences the table handlers during
 * refills. The tables must exist before the widgets are built.
 */
#include "costing/umov_planilha_custo_produto.h"
#include "platform/ui/screen.h"

#include "costing/grade_custos.h"
#include "costing/relatorios_custos.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "frames/uprogresso.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/report/preview.h"
#include "platform/ui/data_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Two decimals unless the caller asks otherwise: mostrar takes three for the material total and
// four for the variable-cost percentage.
QString dinheiro(double v, int casas = 2)
{
    return os::formatNumber(v, casas);
}

// Read-only boxes of the totals: shown, never typed into.
QLineEdit* caixa(QWidget* pai, const char* nome, bool editavel = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(110);
    // NoFocus as well as read-only: the box is also left out of the Tab and Enter path, so the
    // user moves from one typed field straight to the next.
    if (!editavel) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

QString mensagemDuplicado()
{
    return QStringLiteral("Registros Duplicados. O Registro está sendo utilizado por outro usuário. Verifique...");
}

} // namespace

// The order matters: the transaction must exist before a screen handler can query through it, and
// montarTabelas must run before montarTela because the grids dereference the tables when they are
// created.
Tfrmmov_planilha_custo_produto::Tfrmmov_planilha_custo_produto(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_planilha_custo_produto"), parent)
{
    setWindowTitle(QStringLiteral("Planilha de Custos dos Produtos..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    trplanilha_ = std::make_unique<db::Transaction>(dm->Interbase, ParametrosTransacaoCustos());
    trplanilha_->start();
    montarTabelas();
    montarTela();
    resize(1340, 740);
}

Tfrmmov_planilha_custo_produto::~Tfrmmov_planilha_custo_produto()
{
    // The widgets going away move the focus: no longer ours to follow.
    disconnect(focoMudou_);
    report::closeAllPreviews();
}

// Creates the three tables behind the grids. The values passed to appendRecord in mostrarLinhas
// follow the order of the addField calls here, so a field added or moved in one place must be
// changed in the other too.
void Tfrmmov_planilha_custo_produto::montarTabelas()
{
    tbit_planilha_custo_produto = std::make_unique<db::MemoryTable>();
    auto& m = *tbit_planilha_custo_produto;
    m.addField(QStringLiteral("MATERIA_PRIMA"), db::FieldType::Integer);
    m.addField(QStringLiteral("DESCRICAO_MATERIAL"), db::FieldType::VarChar, 120);
    m.addField(QStringLiteral("UNIDADE"), db::FieldType::VarChar, 3);
    for (const char* c : {"QUANTIDADE", "VALOR", "TOTAL", "PERCENTUAL_CUSTO", "ALIQUOTA_ICMS", "VALOR_ICMS",
                          "ALIQUOTA_IPI", "VALOR_IPI"})
        m.addField(QString::fromLatin1(c), db::FieldType::Double);
    // With this index active, the materials are listed by description, whatever order the working
    // copy holds them in.
    m.addIndex(QStringLiteral("IDXDESCRICAO"), QStringLiteral("DESCRICAO_MATERIAL"));
    m.open();
    m.setIndexName(QStringLiteral("IDXDESCRICAO"));

    tbit_planilha_custo_variavel = std::make_unique<db::MemoryTable>();
    auto& v = *tbit_planilha_custo_variavel;
    v.addField(QStringLiteral("CUSTO_VARIAVEL"), db::FieldType::Integer);
    v.addField(QStringLiteral("DESCRICAO_CUSTO_VARIAVEL"), db::FieldType::VarChar, 50);
    v.addField(QStringLiteral("PERCENTUAL"), db::FieldType::Double);
    v.addField(QStringLiteral("VALOR"), db::FieldType::Double);
    v.open();
    // A change of the code runs the lookup that fills in description and percentage.
    // variavelDigitada itself writes to this field, which is why it raises carregando_ around its
    // own writes.
    v.setOnChange(QStringLiteral("CUSTO_VARIAVEL"), [this](db::Field f) { variavelDigitada(f); });
    // A line left without a registered cost never stays on the sheet.
    v.afterPost = [this](db::RecordSet& d) {
        // During a refill the rows come from the working copy, whose totals are already known, so
        // neither the blank-line check nor the sum must run.
        if (carregando_)
            return;
        // variavelDigitada sets the code to null when it finds no registered cost, so a mistyped
        // code ends here too, not only a blank line. Removing the row also fires afterDelete; the
        // sum simply runs again on the same rows.
        if (d.field(QStringLiteral("CUSTO_VARIAVEL")).isNull())
            d.remove();
        somarVariaveis();
    };
    v.afterDelete = [this](db::RecordSet&) {
        if (!carregando_)
            somarVariaveis();
    };

    // Has no change or post handlers: its rows are replaced as a block by mostrarLinhas, from the
    // fixed costs of the working copy.
    tbit_planilha_custo_fixo = std::make_unique<db::MemoryTable>();
    auto& f = *tbit_planilha_custo_fixo;
    f.addField(QStringLiteral("CUSTO_FIXO"), db::FieldType::Integer);
    f.addField(QStringLiteral("DESCRICAO_CUSTO_FIXO"), db::FieldType::VarChar, 50);
    for (const char* c : {"VALOR_MENSAL", "PERCENTUAL", "VALOR_UNITARIO"})
        f.addField(QString::fromLatin1(c), db::FieldType::Double);
    f.open();
}

// Builds and wires the whole window. The grids take references to the tables, so montarTabelas has
// to come first and the tables must not be recreated afterwards.
void Tfrmmov_planilha_custo_produto::montarTela()
{
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    // The small buttons refuse the focus so that a click leaves the cursor in the number or
    // product field. editingFinished is then not raised by the click, and navegar still finds the
    // number just as it was typed.
    const auto botaoPasso = [this](const char* nome, const char* texto, const char* dica) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(QString::fromUtf8(texto));
        b->setToolTip(QString::fromUtf8(dica));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    edtnumero = caixa(this, "edtnumero", true);
    edtnumero->setMaxLength(8);
    edtnumero->setMaximumWidth(80);
    // Without a validator letters can be typed; edtnumeroExit does the digit check and gives the
    // message. The limit of eight characters keeps the largest entry, 99999999, well inside an
    // int.
    edtnumero->setValidator(nullptr);
    btnanterior = botaoPasso("btnanterior", "<", "Vai para o registro anterior");
    btnprocurar = botaoPasso("btnprocurar", "?", "Abre tela de consulta");
    btnproximo = botaoPasso("btnproximo", ">", "Vai para o próximo registro");
    edtproduto = caixa(this, "edtproduto", true);
    edtproduto->setMaximumWidth(90);
    btnproduto = botaoPasso("btnproduto", "...", "Consulta dos Produtos");
    edtreferencia = new QLineEdit(this);
    edtreferencia->setObjectName(QStringLiteral("edtreferencia"));
    edtdescricao_produto = new QLineEdit(this);
    edtdescricao_produto->setObjectName(QStringLiteral("edtdescricao_produto"));
    for (QLineEdit* e : {edtreferencia, edtdescricao_produto}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    edtreferencia->setMaximumWidth(130);
    edtemissao = new QLineEdit(this);
    edtemissao->setObjectName(QStringLiteral("edtemissao"));
    // With the mask set, an empty field still returns its slashes as text, so the date is judged
    // by parsing it as dd/MM/yyyy and not by testing for an empty string.
    edtemissao->setInputMask(QStringLiteral("99/99/9999;_"));
    edtemissao->setMaximumWidth(90);
    btncusto_padrao = new QPushButton(QStringLiteral("Custo Padrão"), this);
    btncusto_padrao->setObjectName(QStringLiteral("btncusto_padrao"));
    btnultima_compra = new QPushButton(QStringLiteral("Última Compra"), this);
    btnultima_compra->setObjectName(QStringLiteral("btnultima_compra"));
    topo->addWidget(new QLabel(QStringLiteral("Número"), this));
    topo->addWidget(edtnumero);
    topo->addWidget(btnanterior);
    topo->addWidget(btnprocurar);
    topo->addWidget(btnproximo);
    topo->addWidget(new QLabel(QStringLiteral("Produto"), this));
    topo->addWidget(edtproduto);
    topo->addWidget(btnproduto);
    topo->addWidget(new QLabel(QStringLiteral("Referência"), this));
    topo->addWidget(edtreferencia);
    topo->addWidget(new QLabel(QStringLiteral("Descrição do Produto"), this));
    topo->addWidget(edtdescricao_produto, 1);
    topo->addWidget(new QLabel(QStringLiteral("Data Emissão"), this));
    topo->addWidget(edtemissao);
    topo->addWidget(btncusto_padrao);
    topo->addWidget(btnultima_compra);
    raiz->addLayout(topo);

    dbit_planilha_custo_produto = CriarGradeCustos(
        this, QStringLiteral("dbit_planilha_custo_produto"), *tbit_planilha_custo_produto,
        {ColunaNumero("MATERIA_PRIMA", "Código", 70, "0"), ColunaTexto("DESCRICAO_MATERIAL", "Descrição da Matéria Prima", 430),
         ColunaTexto("UNIDADE", "UN", 40), ColunaNumero("QUANTIDADE", "Quantidade", 100, ",0.000"),
         ColunaNumero("VALOR", "Valor", 100, ",0.000"), ColunaNumero("TOTAL", "Total", 100, ",0.000"),
         ColunaNumero("PERCENTUAL_CUSTO", "% Perc.", 80, ",0.00"), ColunaNumero("ALIQUOTA_ICMS", "% Icms", 70, ",0.00"),
         ColunaNumero("VALOR_ICMS", "Valor Icms", 90, ",0.00")},
        false);
    // Read-only: reached by the mouse, never on the way of Enter and Tab.
    dbit_planilha_custo_produto->setFocusPolicy(Qt::ClickFocus);
    raiz->addWidget(dbit_planilha_custo_produto, 3);

    auto* totais = new QHBoxLayout;
    edttotal_ipi = caixa(this, "edttotal_ipi");
    edtpercentual_frete = caixa(this, "edtpercentual_frete", true);
    ui::takesTypedNumber(edtpercentual_frete, QStringLiteral("% Frete"));
    edttotal_frete = caixa(this, "edttotal_frete");
    edttotal_materia_prima = caixa(this, "edttotal_materia_prima");
    edtpercentual_credito_icms = caixa(this, "edtpercentual_credito_icms");
    edttotal_credito_icms = caixa(this, "edttotal_credito_icms");
    edttotal_composicao = caixa(this, "edttotal_composicao");
    totais->addWidget(new QLabel(QStringLiteral("IPI ==>"), this));
    totais->addWidget(edttotal_ipi);
    totais->addWidget(new QLabel(QStringLiteral("% Frete ==>"), this));
    totais->addWidget(edtpercentual_frete);
    totais->addWidget(edttotal_frete);
    totais->addStretch();
    totais->addWidget(edttotal_materia_prima);
    totais->addWidget(new QLabel(QStringLiteral("% Crédito Icms"), this));
    totais->addWidget(edtpercentual_credito_icms);
    totais->addWidget(edttotal_credito_icms);
    totais->addWidget(new QLabel(QStringLiteral("SubTotal==>"), this));
    totais->addWidget(edttotal_composicao);
    raiz->addLayout(totais);

    auto* meio = new QHBoxLayout;
    auto* fixas = new QGroupBox(QStringLiteral(" Despesas Fixas "), this);
    auto* lfixas = new QVBoxLayout(fixas);
    dbit_planilha_custo_fixo = CriarGradeCustos(
        fixas, QStringLiteral("dbit_planilha_custo_fixo"), *tbit_planilha_custo_fixo,
        {ColunaTexto("DESCRICAO_CUSTO_FIXO", "Descrição do Custo Fixo", 170),
         ColunaNumero("VALOR_MENSAL", "Custo Mensal", 100, ",0.00"), ColunaNumero("PERCENTUAL", "% Perc.", 55, ",0.00"),
         ColunaNumero("VALOR_UNITARIO", "Custo Unitário", 100, ",0.00")},
        false);
    dbit_planilha_custo_fixo->setFocusPolicy(Qt::NoFocus);
    lfixas->addWidget(dbit_planilha_custo_fixo);
    auto* lf = new QHBoxLayout;
    edtpercentual_despesa_fixa = caixa(this, "edtpercentual_despesa_fixa");
    edttotal_despesa_fixa = caixa(this, "edttotal_despesa_fixa");
    edttotal_composicao_despesa_fixa = caixa(this, "edttotal_composicao_despesa_fixa");
    lf->addWidget(new QLabel(QStringLiteral("Totais ==>"), fixas));
    lf->addWidget(edtpercentual_despesa_fixa);
    lf->addWidget(edttotal_despesa_fixa);
    lf->addWidget(new QLabel(QStringLiteral("SubTotal ==>"), fixas));
    lf->addWidget(edttotal_composicao_despesa_fixa);
    lfixas->addLayout(lf);
    meio->addWidget(fixas, 1);

    auto* variaveis = new QVBoxLayout;
    ui::ColumnSpec codigo = ColunaNumero("CUSTO_VARIAVEL", "Código", 70, "0", "0", false);
    // The button in the cell and F4 below lead to the same lookup, so both entries behave alike.
    codigo.buttonClick = [this](int linha) { pesquisarCustoVariavel(linha); };
    dbit_planilha_custo_variavel = CriarGradeCustos(
        this, QStringLiteral("dbit_planilha_custo_variavel"), *tbit_planilha_custo_variavel,
        {codigo, ColunaTexto("DESCRICAO_CUSTO_VARIAVEL", "Descrição do Custo Variável", 225),
         ColunaNumero("PERCENTUAL", "% Perc.", 70, ",0.00", "0.00", false),
         ColunaNumero("VALOR", "Valor", 100, ",0.00", "0.00", false)},
        true);
    VirgulaDecimalGrade(dbit_planilha_custo_variavel, {QStringLiteral("PERCENTUAL")});
    // Left, Up, Down and Delete in this grid are handled in eventFilter; Enter has its own
    // handler, registered near the end of this method.
    dbit_planilha_custo_variavel->installEventFilter(this);
    // The two setCellKey calls need the grid's delegate to be a ui::DataItemDelegate; with a
    // delegate of another type this cast yields null.
    auto* delegado = qobject_cast<ui::DataItemDelegate*>(dbit_planilha_custo_variavel->itemDelegate());
    // The lookup writes the chosen code into the model itself, so the handler has no text of its
    // own to hand back.
    delegado->setCellKey(QStringLiteral("CUSTO_VARIAVEL"), Qt::Key_F4, [this](int linha) {
        pesquisarCustoVariavel(linha);
        return QString();
    });
    delegado->setCellKey(QStringLiteral("CUSTO_VARIAVEL"), Qt::Key_F3, [this](int) {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmcad_custo_variavel"), nullptr, true);
        return QString();
    });
    // The description is never typed: entering it goes on to "% Perc.".
    connect(dbit_planilha_custo_variavel->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual) {
                // Column positions are fixed numbers here and in eventFilter: 0 code, 1
                // description, 2 percentage, 3 value. Reordering the columns above means changing
                // both places. Entering column 1 from the code therefore lands on column 2.
                if (atual.isValid() && atual.column() == 1)
                    dbit_planilha_custo_variavel->setCurrentIndex(atual.siblingAtColumn(2));
            });
    variaveis->addWidget(dbit_planilha_custo_variavel);
    btnrecalcular = new QPushButton(QStringLiteral("Recalcular"), this);
    btnrecalcular->setObjectName(QStringLiteral("btnrecalcular"));
    variaveis->addWidget(btnrecalcular, 0, Qt::AlignRight);
    meio->addLayout(variaveis, 1);

    auto* resultados = new QGridLayout;
    edtpercentual_despesa_variavel = caixa(this, "edtpercentual_despesa_variavel");
    edttotal_despesa_variavel = caixa(this, "edttotal_despesa_variavel");
    edtpercentual_lucro = caixa(this, "edtpercentual_lucro", true);
    ui::takesTypedNumber(edtpercentual_lucro, QStringLiteral("% Lucro"));
    edtvalor_lucro = caixa(this, "edtvalor_lucro");
    edtpreco_venda = caixa(this, "edtpreco_venda");
    edtmarkup = caixa(this, "edtmarkup");
    resultados->addWidget(new QLabel(QStringLiteral("CDV ==>"), this), 0, 0);
    resultados->addWidget(edtpercentual_despesa_variavel, 0, 1);
    resultados->addWidget(edttotal_despesa_variavel, 0, 2);
    resultados->addWidget(new QLabel(QStringLiteral("% Lucro ==>"), this), 1, 0);
    resultados->addWidget(edtpercentual_lucro, 1, 1);
    resultados->addWidget(edtvalor_lucro, 1, 2);
    resultados->addWidget(new QLabel(QStringLiteral("Preço Venda ==>"), this), 2, 0);
    resultados->addWidget(edtpreco_venda, 2, 2);
    resultados->addWidget(new QLabel(QStringLiteral("Markup ==>"), this), 3, 0);
    resultados->addWidget(edtmarkup, 3, 2);
    cbinativo = new QCheckBox(QStringLiteral("Inativo"), this);
    cbinativo->setObjectName(QStringLiteral("cbinativo"));
    resultados->addWidget(cbinativo, 4, 0, 1, 3);
    meio->addLayout(resultados);
    raiz->addLayout(meio, 2);

    const auto botoes = BarraBotoesCustos(this, raiz, {{"Novo", "btnnovo"}, {"Gravar", "btnGravar"}, {"Excluir", "btnExcluir"}, {"&Imprimir", "btnimprimir"}, {"Limpar", "btnlimpar"}, {"Sair", "btnSair"}});
    // The buttons are picked by position, so these indices must follow the order of the list given
    // to BarraBotoesCustos.
    btnnovo = botoes[0];
    btnGravar = botoes[1];
    btnExcluir = botoes[2];
    btnimprimir = botoes[3];
    btnlimpar = botoes[4];
    btnSair = botoes[5];

    // This chain is also the route of Enter, since setEnterAsTab is switched on at the end. The
    // read-only material grid is not in it.
    setTabOrder(edtnumero, edtproduto);
    setTabOrder(edtproduto, edtemissao);
    setTabOrder(edtemissao, btncusto_padrao);
    setTabOrder(btncusto_padrao, btnultima_compra);
    setTabOrder(btnultima_compra, edtpercentual_frete);
    setTabOrder(edtpercentual_frete, dbit_planilha_custo_variavel);
    setTabOrder(dbit_planilha_custo_variavel, btnrecalcular);
    setTabOrder(btnrecalcular, edtpercentual_lucro);
    setTabOrder(edtpercentual_lucro, cbinativo);
    setTabOrder(cbinativo, btnnovo);

    // Qt raises editingFinished on Enter and again on losing the focus. edtnumeroExit and
    // edtprodutoExit compare the text with what is already loaded, so the second call for the same
    // value does no further work.
    connect(edtnumero, &QLineEdit::editingFinished, this, [this] { edtnumeroExit(); });
    connect(edtproduto, &QLineEdit::editingFinished, this, [this] { edtprodutoExit(); });
    connect(btnproduto, &QToolButton::clicked, this, [this] { edtprodutoButtonClick(); });
    // Leaving the freight or the profit percentage recalculates at once. Edits in the
    // variable-cost grid only refresh that grid's total; the price follows when one of these
    // fields is left, a cost button is used or \"Recalcular\" is pressed.
    connect(edtpercentual_frete, &QLineEdit::editingFinished, this, [this] { CalcularPlanilha(); });
    connect(edtpercentual_lucro, &QLineEdit::editingFinished, this, [this] { CalcularPlanilha(); });
    connect(btncusto_padrao, &QPushButton::clicked, this, [this] { btncusto_padraoClick(); });
    connect(btnultima_compra, &QPushButton::clicked, this, [this] { btnultima_compraClick(); });
    connect(btnrecalcular, &QPushButton::clicked, this, [this] { CalcularPlanilha(); });
    connect(btnanterior, &QToolButton::clicked, this, [this] { navegar(PassoPlanilha::Anterior); });
    connect(btnproximo, &QToolButton::clicked, this, [this] { navegar(PassoPlanilha::Proximo); });
    connect(btnprocurar, &QToolButton::clicked, this, [this] { navegar(PassoPlanilha::AteONumero); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    // The trigger is passed on because btnGravarClick runs only its checks when the call comes
    // from the program and not from the user.
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger t) { btnGravarClick(t); }, btnGravar, Qt::Key_F10, false, true});
    // F6 leaves the field as the click does: a number typed loads its sheet first.
    declareAction(QStringLiteral("excluir"), {[this](ui::Trigger) { btnExcluirClick(); }, btnExcluir, Qt::Key_F6, false, true});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5});
    declareAction(QStringLiteral("novo"), {[this](ui::Trigger) { btnnovoClick(); }, btnnovo});
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger) { btnimprimirClick(); }, btnimprimir});
    // These keys are tied to a field, which is how F4 can open the sheet lookup from the number
    // and the product lookup from the product.
    keys().addAction({Qt::Key_F7, Qt::NoModifier, [this] { navegar(PassoPlanilha::Anterior); }, false, edtnumero});
    keys().addAction({Qt::Key_F8, Qt::NoModifier, [this] { navegar(PassoPlanilha::Proximo); }, false, edtnumero});
    keys().addAction({Qt::Key_F9, Qt::NoModifier, [this] { navegar(PassoPlanilha::AteONumero); }, false, edtnumero});
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { edtnumeroButtonClick(); }, false, edtnumero});
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { edtprodutoButtonClick(); }, false, edtproduto});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] {
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcad_produto"), nullptr, true);
                      }, false, edtproduto});
    // Qt reports the main Enter key and the keypad one as different keys, so both are registered.
    // In the two grids Enter walks the cells instead of leaving the grid as Tab would.
    for (const int enter : {Qt::Key_Return, Qt::Key_Enter}) {
        keys().addAction({enter, Qt::NoModifier, [this] { dbit_planilha_custo_produtoEnter(); }, false,
                          dbit_planilha_custo_produto});
        keys().addAction({enter, Qt::NoModifier, [this] { dbit_planilha_custo_variavelEnter(); }, false,
                          dbit_planilha_custo_variavel});
    }
    // The connection is kept so that the destructor can cut it before the child widgets go away
    // and shift the focus.
    focoMudou_ = AoEntrarGrade(this, dbit_planilha_custo_variavel, [this] { entrarGradeVariavel(); });
    // Lets eventFilter see the focus arriving in the date field, where it replaces an invalid
    // date.
    edtemissao->installEventFilter(this);
    TeclaHistoricoCliente(*this);
    keys().setEnterAsTab(true);
}

void Tfrmmov_planilha_custo_produto::dbit_planilha_custo_produtoEnter()
{
    // Enter moves one cell to the right, then to the first cell of the next row. With the nine
    // columns of this grid, Enter on column 8 of row 0 goes to column 0 of row 1; on the last cell
    // of the last row nothing moves.
    auto& m = *tbit_planilha_custo_produto;
    auto* modelo = dbit_planilha_custo_produto->model();
    const QModelIndex atual = dbit_planilha_custo_produto->currentIndex();
    const int linha = atual.isValid() ? atual.row() : 0;
    const int coluna = atual.isValid() ? atual.column() : 0;
    // The row bound is tested first, so fieldAt is not asked for a row beyond the stored ones.
    const bool semCodigo =
        linha >= m.recordCount() || (m.fieldAt(linha, m.fieldIndex(QStringLiteral("MATERIA_PRIMA")))).asDouble() == 0;
    // Past the description of a line without a material the grid is done with.
    if (m.isEmpty() || (coluna == 1 && semCodigo)) {
        btnGravar->setFocus();
        return;
    }
    if (coluna + 1 < modelo->columnCount())
        dbit_planilha_custo_produto->setCurrentIndex(modelo->index(linha, coluna + 1));
    else if (linha + 1 < modelo->rowCount())
        dbit_planilha_custo_produto->setCurrentIndex(modelo->index(linha + 1, 0));
}

void Tfrmmov_planilha_custo_produto::entrarGradeVariavel()
{
    auto& v = *tbit_planilha_custo_variavel;
    // The position is taken before the check because a successful verificarCabecalho reads the
    // lines back, which posts a pending line and moves the table to its end. The cell is then set
    // again below.
    const QModelIndex atual = dbit_planilha_custo_variavel->currentIndex();
    // The checks of the save, nothing stored; a failed one moves the focus
    // to its field.
    if (!verificarCabecalho())
        return;
    // Keeps the row inside the table, which may have shrunk if posting dropped a line without a
    // code. Row 3 with only two records left becomes row 1; an empty table gives -1 and no cell is
    // selected.
    const int linha = std::min(atual.isValid() ? atual.row() : 0, v.recordCount() - 1);
    if (linha >= 0)
        dbit_planilha_custo_variavel->setCurrentIndex(dbit_planilha_custo_variavel->model()->index(linha, 0));
}

void Tfrmmov_planilha_custo_produto::dbit_planilha_custo_variavelEnter()
{
    QTableView* grade = dbit_planilha_custo_variavel;
    // The open editor is committed before the cell is examined, so the tests below see the code
    // just typed and not the earlier one.
    ui::closeCellEditor(grade, true);
    const QModelIndex atual = grade->currentIndex();
    // With no current cell Enter starts at the first line, or at a new one when the table is
    // empty.
    if (!atual.isValid()) {
        irLinhaVariavel(0);
        return;
    }
    const auto* modelo = static_cast<ui::DataTableModel*>(grade->model());
    const QString campo = modelo->column(atual.column()).field;
    const QVariant codigo = modelo->value(atual.row(), QStringLiteral("CUSTO_VARIAVEL"));
    // This is how the user ends the list. On a new line Enter on the blank code goes to the
    // description, which passes on to the percentage; Enter there, with the code still null or
    // zero, leaves for the profit field.
    if (campo == QStringLiteral("PERCENTUAL") && (codigo.isNull() || codigo.toInt() == 0)) {
        edtpercentual_lucro->setFocus(Qt::TabFocusReason); // its text selected, typed over
        return;
    }
    // From the percentage Enter goes on to the value, and from the value it asks for the following
    // line.
    if (atual.column() + 1 < modelo->columnCount())
        grade->setCurrentIndex(atual.siblingAtColumn(atual.column() + 1));
    else
        irLinhaVariavel(atual.row() + 1);
}

void Tfrmmov_planilha_custo_produto::irLinhaVariavel(int linha)
{
    auto& v = *tbit_planilha_custo_variavel;
    QTableView* grade = dbit_planilha_custo_variavel;
    // An existing line is only selected. For a row past the last one a new line is appended, and
    // while a line is already being inserted the selection stays where it is, so two blank lines
    // are not opened in a row.
    if (v.state() != db::DatasetState::Insert && linha < v.recordCount()) {
        grade->setCurrentIndex(grade->model()->index(linha, 0));
        return;
    }
    if (v.state() == db::DatasetState::Insert)
        return; // the new line is the last one already
    v.append();
    // The line being inserted is shown after the stored ones: with two records in rows 0 and 1,
    // the new line is row 2, which equals recordCount.
    grade->setCurrentIndex(grade->model()->index(v.recordCount(), 0));
}

void Tfrmmov_planilha_custo_produto::pesquisarCustoVariavel(int linha)
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXDESCRICAO_CUSTO_VARIAVEL");
    const RespostaPesquisa r = PesquisarSobreTela(pedido, QStringLiteral("Tfrmcons_custo_variavel"), windowTitle());
    // The choice goes in through the model's edit role, as typed text would, so the change handler
    // of the code can fetch description and percentage. A lookup closed without a choice leaves
    // the cell as it was.
    if (r.escolheu())
        dbit_planilha_custo_variavel->model()->setData(dbit_planilha_custo_variavel->model()->index(linha, 0),
                                                        QString::number(r.codigo), Qt::EditRole);
}

void Tfrmmov_planilha_custo_produto::screenShown()
{
    // Each showing of the screen starts from a new, empty sheet under the next number.
    btnlimparClick();
}

void Tfrmmov_planilha_custo_produto::screenClosing()
{
    // Pending lines are cancelled, not posted: posting would run the handlers and recalculate a
    // sheet that is being given up.
    for (db::MemoryTable* t :
         {tbit_planilha_custo_produto.get(), tbit_planilha_custo_variavel.get(), tbit_planilha_custo_fixo.get()})
        if (t->isEditing())
            t->cancel();
    // Saves commit on their own in executarGravacao, so what is still open at this point is
    // dropped.
    if (trplanilha_->isActive())
        trplanilha_->rollback();
}

bool Tfrmmov_planilha_custo_produto::eventFilter(QObject* objeto, QEvent* evento)
{
    // An issue date that is no date becomes today's on entering it.
    if (objeto == edtemissao && evento->type() == QEvent::FocusIn &&
        !QDate::fromString(edtemissao->text(), QStringLiteral("dd/MM/yyyy")).isValid())
        edtemissao->setText(HojeEstacao().toString(QStringLiteral("dd/MM/yyyy")));
    if (objeto == dbit_planilha_custo_variavel && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        auto& v = *tbit_planilha_custo_variavel;
        // Without a current cell Qt gives row and column -1. The tests below use <= 0 so that Up
        // still leaves the grid in that case.
        const int linha = dbit_planilha_custo_variavel->currentIndex().row();
        const int coluna = dbit_planilha_custo_variavel->currentIndex().column();
        if (tecla->modifiers() == Qt::NoModifier) {
            // Left from "% Perc." passes over the description back to "Código".
            if (tecla->key() == Qt::Key_Left && coluna == 2) {
                dbit_planilha_custo_variavel->setCurrentIndex(dbit_planilha_custo_variavel->currentIndex().siblingAtColumn(0));
                return true;
            }
            // Up from the first code cell has no row above to go to, so it goes back to the
            // header, at the issue date.
            if (tecla->key() == Qt::Key_Up && coluna <= 0 && linha <= 0) {
                edtemissao->setFocus();
                return true;
            }
        }
        // Down on the last line opens a new one: with three lines the test holds from row 2 on.
        // While a line is being inserted the key is left to the base class.
        if (tecla->key() == Qt::Key_Down && (v.isEmpty() || linha >= v.recordCount() - 1) &&
            v.state() != db::DatasetState::Insert) {
            irLinhaVariavel(v.recordCount());
            return true;
        }
        if (tecla->key() == Qt::Key_Delete && tecla->modifiers() == Qt::NoModifier) {
            // A line being typed is no line yet: nothing to delete.
            if (v.state() == db::DatasetState::Insert)
                return true;
            // An unfinished edit is discarded first, so that the question and the removal concern
            // the stored line.
            if (v.isEditing())
                v.cancel();
            if (!v.isEmpty() && Confirmar(QStringLiteral("Confirma a exclusão do Item do Custo Variável ?")))
                v.remove();
            // An empty line to type in.
            irLinhaVariavel(v.recordCount());
            dbit_planilha_custo_variavel->setFocus();
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}

// ---- Working copy ----

void Tfrmmov_planilha_custo_produto::mostrar()
{
    // Copies the working copy to the boxes and never the other way. setText does not raise
    // editingFinished, so filling the boxes starts no load or recalculation.
    const custos::ValoresPlanilha& v = planilha_.valores;
    edtnumero->setText(QString::number(planilha_.numero));
    // Remembers the text exactly as shown; edtnumeroExit compares with it to tell a typed number
    // from a field merely passed through.
    numeroCarregado_ = edtnumero->text();
    // Zero stands for no product and is shown as a blank field.
    edtproduto->setText(planilha_.produto > 0 ? QString::number(planilha_.produto) : QString());
    edtreferencia->setText(planilha_.referencia);
    edtdescricao_produto->setText(planilha_.descricaoProduto);
    edtemissao->setText(planilha_.emissao.toString(QStringLiteral("dd/MM/yyyy")));
    edttotal_ipi->setText(dinheiro(planilha_.totalIpi));
    edtpercentual_frete->setText(dinheiro(v.percentualFrete));
    edttotal_frete->setText(dinheiro(v.totalFrete));
    // Three decimals, like the value and total columns of the material grid above it.
    edttotal_materia_prima->setText(dinheiro(v.totalMateriaPrima, 3));
    edtpercentual_credito_icms->setText(dinheiro(v.percentualCreditoIcms));
    edttotal_credito_icms->setText(dinheiro(v.totalCreditoIcms));
    edttotal_composicao->setText(dinheiro(v.totalComposicao));
    edtpercentual_despesa_fixa->setText(dinheiro(v.percentualDespesaFixa));
    edttotal_despesa_fixa->setText(dinheiro(v.totalDespesaFixa));
    edttotal_composicao_despesa_fixa->setText(dinheiro(v.totalComposicaoDespesaFixa));
    edtpercentual_despesa_variavel->setText(dinheiro(v.percentualDespesaVariavel, 4));
    edttotal_despesa_variavel->setText(dinheiro(v.totalDespesaVariavel));
    edtpercentual_lucro->setText(dinheiro(v.percentualLucro));
    edtvalor_lucro->setText(dinheiro(v.valorLucro));
    // The price is optional: when the calculation yields none the box stays blank, so a missing
    // price is not mistaken for 0,00.
    edtpreco_venda->setText(v.precoVenda ? dinheiro(*v.precoVenda) : QString());
    edtmarkup->setText(dinheiro(v.markup));
    // The flag is text, \"2\" for inactive and \"1\" for active; lerCampos writes the same two
    // values back.
    cbinativo->setChecked(planilha_.inativo == QStringLiteral("2"));
}

void Tfrmmov_planilha_custo_produto::mostrarLinhas()
{
    // Without this flag the refill would run the handlers of the variable-cost table, with their
    // lookups, blank-line removal and sums, on rows that are already complete. It must be lowered
    // again at the end, or typed codes would no longer be looked up.
    carregando_ = true;
    auto& m = *tbit_planilha_custo_produto;
    m.emptyTable();
    for (const custos::LinhaMaterial& l : planilha_.materiais)
        m.appendRecord({db::codeOrNull(l.materiaPrima), l.descricao, l.unidade, l.quantidade,
                        l.valor, l.total, l.percentualCusto, l.aliquotaIcms, l.valorIcms, l.aliquotaIpi, l.valorIpi});
    m.first();
    auto& v = *tbit_planilha_custo_variavel;
    // A line still being typed is given up here. Callers that want to keep it run lerLinhas first,
    // as CalcularPlanilha does through lerCampos.
    if (v.isEditing())
        v.cancel();
    v.emptyTable();
    for (const custos::LinhaVariavel& l : planilha_.variaveis)
        v.appendRecord({l.custoVariavel, l.descricao, l.percentual, l.valor});
    v.first();
    auto& f = *tbit_planilha_custo_fixo;
    f.emptyTable();
    for (const custos::LinhaFixa& l : planilha_.fixos)
        f.appendRecord({l.custoFixo, l.descricao, l.valorMensal, l.percentual, l.valorUnitario});
    f.first();
    carregando_ = false;
}

// What the user typed into the header and the variable-cost lines.
void Tfrmmov_planilha_custo_produto::lerCampos()
{
    // Percentages are cut to two decimals before use, halves rounded away from zero: 2.125 becomes
    // 2.13. The sheet is thus calculated with the same figure that mostrar displays.
    planilha_.valores.percentualFrete = os::roundHalfAway(ui::typedNumber(edtpercentual_frete), 2);
    planilha_.valores.percentualLucro = os::roundHalfAway(ui::typedNumber(edtpercentual_lucro), 2);
    planilha_.inativo = cbinativo->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
    // An unreadable date gives an invalid QDate. verificarCabecalho rejects that before calling
    // here, while CalcularPlanilha does not check it, and the field then comes back blank from
    // mostrar.
    planilha_.emissao = QDate::fromString(edtemissao->text(), QStringLiteral("dd/MM/yyyy"));
    lerLinhas();
}

void Tfrmmov_planilha_custo_produto::lerLinhas()
{
    auto& v = *tbit_planilha_custo_variavel;
    // The pending line is posted first so that it counts. Its afterPost handler drops it if it has
    // no code, and so a blank line does not reach the working copy.
    if (v.isEditing())
        v.post();
    // The list is rebuilt from the grid's table, so deleted lines disappear from the working copy
    // as well. The loop leaves the table at its end; callers that need a position set it again.
    planilha_.variaveis.clear();
    for (v.first(); !v.eof(); v.next())
        planilha_.variaveis.push_back({v.field(QStringLiteral("CUSTO_VARIAVEL")).asInt(),
                                       v.field(QStringLiteral("DESCRICAO_CUSTO_VARIAVEL")).asString(),
                                       v.field(QStringLiteral("PERCENTUAL")).asDouble(), v.field(QStringLiteral("VALOR")).asDouble()});
}

void Tfrmmov_planilha_custo_produto::variavelDigitada(db::Field codigo)
{
    // Stops re-entry: the writes to the code further down would otherwise call this handler again.
    if (carregando_)
        return;
    auto& v = *tbit_planilha_custo_variavel;
    // Stays empty for a null, zero or negative code, without a query, and for a code the company
    // has not registered. Those cases share the clearing branch below.
    std::optional<custos::LinhaVariavel> registro;
    if (!codigo.isNull() && codigo.asInt() > 0) {
        trplanilha_->ensureActive();
        registro = LerCustoVariavel(*trplanilha_, EmpresaAtual, codigo.asInt());
    }
    carregando_ = true;
    if (registro) {
        v.field(QStringLiteral("DESCRICAO_CUSTO_VARIAVEL")).setString(registro->descricao);
        // A percentage already on the line wins over the registered one. With 5 typed and 3
        // registered, 5 stays; with 0 on the line, it takes 3. Changing the code later also keeps
        // the figure that is there.
        if (v.field(QStringLiteral("PERCENTUAL")).asDouble() == 0)
            v.field(QStringLiteral("PERCENTUAL")).setDouble(registro->percentual);
    } else {
        // Clearing the code is what marks the line for removal when it is posted.
        v.field(QStringLiteral("CUSTO_VARIAVEL")).setNull();
        v.field(QStringLiteral("DESCRICAO_CUSTO_VARIAVEL")).setNull();
        v.field(QStringLiteral("PERCENTUAL")).setDouble(0);
    }
    carregando_ = false;
}

void Tfrmmov_planilha_custo_produto::somarVariaveis()
{
    // Reads the rows by index instead of moving the table's position, because it runs inside the
    // post and delete handlers. Values of 10.10 and 5.25 give 15.35. Only this total is refreshed;
    // price and markup wait for CalcularPlanilha.
    double soma = 0;
    auto& v = *tbit_planilha_custo_variavel;
    for (int i = 0; i < v.recordCount(); ++i)
        soma += (v.fieldAt(i, v.fieldIndex(QStringLiteral("VALOR")))).asDouble();
    planilha_.valores.totalDespesaVariavel = os::roundHalfAway(soma, 2);
    edttotal_despesa_variavel->setText(dinheiro(planilha_.valores.totalDespesaVariavel));
}

// ---- Number, navigation, product ----

void Tfrmmov_planilha_custo_produto::btnlimparClick()
{
    // Starts over with a new sheet and drops unsaved changes without asking. It also closes a
    // save, a new version and a delete, so those methods must finish with planilha_ before calling
    // it.
    planilha_ = PlanilhaCustoProduto{};
    trplanilha_->ensureActive();
    // The number is only a proposal and nothing is stored yet. GravarPlanilhaCusto may return a
    // different one, which btnGravarClick then reports.
    planilha_.numero = ProximoNumeroPlanilha(*trplanilha_, EmpresaAtual);
    planilha_.emissao = HojeEstacao();
    planilha_.inativo = QStringLiteral("1");
    nova_ = true;
    mostrarLinhas();
    mostrar();
    edtnumero->setFocus();
    edtnumero->selectAll();
}

void Tfrmmov_planilha_custo_produto::carregar(int numero)
{
    // Replaces the working copy with the stored sheet. Its stored lines and totals are shown as
    // they are, without recalculating, so a sheet opened for reading keeps its old figures.
    trplanilha_->ensureActive();
    const auto p = CarregarPlanilhaCusto(*trplanilha_, EmpresaAtual, numero);
    if (!p) {
        // A number not stored gives a new sheet under the next free number.
        btnlimparClick();
        return;
    }
    planilha_ = *p;
    nova_ = false;
    mostrarLinhas();
    mostrar();
}

void Tfrmmov_planilha_custo_produto::edtnumeroExit()
{
    // Passing through the field without typing keeps the sheet as it is.
    if (edtnumero->text() == numeroCarregado_)
        return;
    // Empty text passes the digit loop and becomes number 0 in carregar.
    const QString texto = edtnumero->text().trimmed();
    bool ok = true;
    for (const QChar c : texto)
        ok = ok && c.isDigit();
    if (!ok) {
        MensagemAtencao(QStringLiteral("Número da Planilha inválido: somente dígitos. Verifique..."));
        // Putting the loaded number back makes the field match numeroCarregado_ again, so leaving
        // it next time raises no second message.
        edtnumero->setText(numeroCarregado_);
        edtnumero->setFocus();
        return;
    }
    carregar(texto.toInt());
}

void Tfrmmov_planilha_custo_produto::navegar(PassoPlanilha passo)
{
    trplanilha_->ensureActive();
    // The step starts from the text in the field, not from planilha_.numero, so a number typed but
    // not yet loaded can be used as the starting point. A result of zero or less leaves the sheet
    // on screen unchanged.
    const int numero = PassoNumeroPlanilha(*trplanilha_, EmpresaAtual, edtnumero->text().trimmed().toInt(), passo);
    if (numero > 0)
        carregar(numero);
    edtnumero->setFocus();
    edtnumero->selectAll();
}

void Tfrmmov_planilha_custo_produto::edtnumeroButtonClick()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("s");
    const RespostaPesquisa r =
        Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_planilha_custo_produto"), nullptr, true); });
    // Sets the shared active title back to this screen after the lookup form and before a sheet is
    // loaded.
    TituloTelaAtiva = windowTitle();
    if (r.escolheu())
        carregar(r.codigo);
    edtnumero->setFocus();
    edtnumero->selectAll();
}

void Tfrmmov_planilha_custo_produto::edtprodutoExit()
{
    // Validates the typed product and shows its name. The material lines are not rebuilt here; the
    // two cost buttons do that through construir.
    const int codigo = edtproduto->text().trimmed().toInt();
    // The product already on the sheet is not read again. A blank or non-numeric entry becomes 0
    // and goes on, so that the fields below are cleared.
    if (codigo == planilha_.produto && codigo > 0)
        return;
    trplanilha_->ensureActive();
    db::Query q(*trplanilha_, QStringLiteral("SELECT DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO FROM PRODUTO WHERE "
                                             "EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), codigo);
    q.open();
    if (!q.isEmpty()) {
        const QString descricao = q.field(0).asString();
        // Accepted only with type \"2\" and the inactive flag at \"1\", the value that also means
        // active on the sheet itself. Other products get a message and fall through to the
        // clearing.
        if (q.field(2).asString() == QStringLiteral("2") && q.field(3).asString() == QStringLiteral("1")) {
            planilha_.produto = codigo;
            planilha_.descricaoProduto = descricao;
            planilha_.referencia = q.field(1).asString();
            edtdescricao_produto->setText(descricao);
            edtreferencia->setText(planilha_.referencia);
            return;
        }
        if (q.field(2).asString() == QStringLiteral("1"))
            MensagemAtencao(QStringLiteral("O Item  ") + descricao +
                            QStringLiteral("\nestá configurado somente como Material. Para utilizá-lo, configure-o para "
                                           "Produto."));
        else
            MensagemAtencao(QStringLiteral("O Item  ") + descricao + QStringLiteral("  está inativo."));
    }
    // Reached when the product was refused or not found; the latter clears the fields without a
    // message. With the product at 0, verificarCabecalho blocks building and saving.
    planilha_.produto = 0;
    planilha_.descricaoProduto.clear();
    planilha_.referencia.clear();
    edtproduto->clear();
    edtdescricao_produto->clear();
    edtreferencia->clear();
}

void Tfrmmov_planilha_custo_produto::edtprodutoButtonClick()
{
    const int codigo = PesquisarProdutoCustos(edtdescricao_produto->text(), windowTitle());
    if (codigo > 0) {
        edtproduto->setText(QString::number(codigo));
        // Forgets the current product so that edtprodutoExit does not take its shortcut: choosing
        // the same code again still rereads the name and the status.
        planilha_.produto = 0;
        edtprodutoExit();
    }
    edtproduto->setFocus();
}

// ---- Build and recalculation ----

bool Tfrmmov_planilha_custo_produto::verificarCabecalho()
{
    // Besides checking, this reads the screen into the working copy when it succeeds, so building,
    // saving and a new version may use planilha_ straight after it. On a missing product or date
    // it gives a message and moves the focus there.
    if (planilha_.produto <= 0) {
        CampoTextoObrigatorio(QString(), QStringLiteral("Produto da Planilha de Custo"));
        edtproduto->setFocus();
        return false;
    }
    if (!QDate::fromString(edtemissao->text(), QStringLiteral("dd/MM/yyyy")).isValid()) {
        MensagemAtencao(QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."));
        edtemissao->setFocus();
        return false;
    }
    // Fails without a message or a change of focus, unlike the two checks above.
    if (planilha_.numero <= 0)
        return false;
    lerCampos();
    return true;
}

void Tfrmmov_planilha_custo_produto::construir(custos::BaseCusto base)
{
    // Shared by both cost buttons, which differ only in the cost base they pass.
    if (!verificarCabecalho())
        return;
    AbrirBarraProgresso(0, QStringLiteral("Atualizando o Custo dos Materiais. Aguarde..."), true);
    custos::ResultadoMateriais m;
    // An exception must not leave the progress window open, so it is closed here and the error
    // passed on. The material lines and totals are assigned after this block, so a failure keeps
    // the former ones.
    try {
        trplanilha_->ensureActive();
        const ComposicoesEmpresa composicoes(*trplanilha_, EmpresaAtual, planilha_.produto);
        m = custos::ConstruirLinhasMateriais(composicoes.dados(planilha_.produto), base, ParsisEmpresaAtual().texto(parsis::Coluna::REGIME_TRIBUTARIO) == QStringLiteral("1"));
        // Only a sheet without variable costs takes the company's usual ones.
        if (planilha_.variaveis.empty())
            planilha_.variaveis = LerCustosVariaveisPadrao(*trplanilha_, EmpresaAtual);
    } catch (...) {
        FecharBarraProgresso();
        throw;
    }
    planilha_.materiais = m.linhas;
    planilha_.totalIpi = m.totalIpi;
    planilha_.valores.totalMateriaPrima = m.totalMateriaPrima;
    planilha_.valores.totalCreditoIcms = m.totalCreditoIcms;
    // The tables must be filled before CalcularPlanilha, because that reads the variable lines
    // back from the grid's table. Without this call the usual costs just fetched would be replaced
    // by the old rows.
    mostrarLinhas();
    FecharBarraProgresso();
    CalcularPlanilha();
    // Problems do not stop the build: the lines and totals are already on screen, and the message
    // lists what was left incomplete.
    if (!m.problemas.isEmpty())
        MensagemAtencao(QStringLiteral("Custo incompleto:\n") + m.problemas.join(QLatin1Char('\n')));
    // Its text selected, typed over (the progress window may still hold the activation).
    edtpercentual_frete->setFocus(Qt::TabFocusReason);
    edtpercentual_frete->selectAll();
}

void Tfrmmov_planilha_custo_produto::btncusto_padraoClick()
{
    construir(custos::BaseCusto::CustoPadrao);
}

void Tfrmmov_planilha_custo_produto::btnultima_compraClick()
{
    construir(custos::BaseCusto::UltimaCompra);
}

void Tfrmmov_planilha_custo_produto::CalcularPlanilha()
{
    // Reads the screen, calculates, then shows the result. The company's fixed costs are read anew
    // on each run, so recalculating an old sheet replaces its stored fixed lines with the current
    // ones.
    lerCampos();
    trplanilha_->ensureActive();
    const custos::ResultadoPlanilha r =
        custos::CalcularPlanilha(planilha_.valores, planilha_.variaveis, LerCustosFixosPlanilha(*trplanilha_, EmpresaAtual));
    // All three results replace the working copy together, since the totals belong to these very
    // lines. The prefix custos:: on the call above is needed to reach the calculation and not this
    // method.
    planilha_.valores = r.valores;
    planilha_.variaveis = r.variaveis;
    planilha_.fixos = r.fixos;
    mostrarLinhas();
    mostrar();
    if (!r.problemas.isEmpty())
        MensagemAtencao(r.problemas.join(QLatin1Char('\n')));
}

// ---- Save, new version, delete, print ----

void Tfrmmov_planilha_custo_produto::tratarErroGravacao(const std::exception& e)
{
    // To be called only from inside a catch block: the bare throw at the end passes on the
    // exception being handled, and outside a handler it would end the program. The cast gives null
    // for errors that do not come from the database.
    const auto* erro = dynamic_cast<const db::Error*>(&e);
    // The failed work is undone and a new transaction started before the message, so the screen
    // can be used on. A duplicate key returns normally after its message; other errors continue to
    // the caller.
    if (trplanilha_->isActive())
        trplanilha_->rollback();
    trplanilha_->start();
    if (erro && erro->isUniqueViolation()) {
        MensagemAtencao(mensagemDuplicado());
        return;
    }
    throw;
}

std::optional<ResultadoGravacaoPlanilha>
Tfrmmov_planilha_custo_produto::executarGravacao(const std::function<ResultadoGravacaoPlanilha()>& escrever)
{
    // Runs one write as a unit. A result means it was committed; nullopt means nothing was stored
    // and the user has been told, so callers just stop. Errors other than a duplicate key leave as
    // exceptions.
    ResultadoGravacaoPlanilha r;
    try {
        trplanilha_->ensureActive();
        r = escrever();
        // A refusal comes back as text, not as an exception, and must not be committed. The commit
        // sits inside the try so that its own failure is also rolled back.
        if (r.recusa.isEmpty())
            trplanilha_->commit();
    } catch (const std::exception& e) {
        tratarErroGravacao(e);
        return std::nullopt;
    }
    if (!r.recusa.isEmpty()) {
        trplanilha_->rollback();
        // The reload below depends on comparing texts: the refusal must be the changed-sheet
        // message filled with this very number. For other refusals the user's edits stay on
        // screen.
        MensagemAtencao(r.recusa);
        // Changed by another station since it was shown: the stored sheet comes back.
        if (!nova_ && r.recusa == MensagemPlanilhaAlterada.arg(planilha_.numero))
            carregar(planilha_.numero);
        return std::nullopt;
    }
    return r;
}

void Tfrmmov_planilha_custo_produto::gravarLog(int numero, const QString& status)
{
    // The log entry names the sheet and the product: sheet 12 of product 45 gives \"Nr. Custo 12\"
    // and the description followed by \" ( 45 )\".
    GravarLogSistema(UsuarioAtual, TelaAtual, QStringLiteral("Nr. Custo ") + QString::number(numero), status,
                     planilha_.descricaoProduto + QStringLiteral(" ( ") + QString::number(planilha_.produto) +
                         QStringLiteral(" )"));
}

void Tfrmmov_planilha_custo_produto::btnGravarClick(ui::Trigger origem)
{
    // The checks also read the screen into planilha_, so what is stored below is what the user
    // sees, including a line still being typed.
    if (!verificarCabecalho())
        return;
    // Only the button (or F10) stores; the other callers stop at the checks.
    if (origem == ui::Trigger::Program)
        return;
    if (!Confirmar(nova_ ? QStringLiteral("Confirma a Inclusão da Nova Planilha de Custo do Produto ?")
                         : QStringLiteral("Desejas Atualizar a Planilha de Custo do Produto ?"))) {
        edtproduto->setFocus();
        return;
    }
    // Answering no here does not cancel the save; the sheet is stored and the flag only tells the
    // write whether to update the product's cost price.
    const bool precoCusto = Confirmar(QStringLiteral("Desejas atualizar o Preço de Custo do Produto ?"));
    // Kept to compare with the number actually stored, which can differ when another user took the
    // proposed one in the meantime.
    const int mostrado = planilha_.numero;
    const auto r = executarGravacao([&] { return GravarPlanilhaCusto(*trplanilha_, EmpresaAtual, planilha_, nova_, precoCusto); });
    if (!r)
        return;
    // Must come before nova_ is lowered, as the flag decides whether the log says inclusion or
    // change.
    gravarLog(r->numero, nova_ ? QStringLiteral("Inclusão") : QStringLiteral("Alteração"));
    if (r->numero != mostrado)
        MensagemAtencao(QStringLiteral("A Planilha de Custo foi gravada com o Nº %1 (o Nº %2 foi utilizado por outro "
                                       "usuário).")
                            .arg(r->numero)
                            .arg(mostrado));
    // btnimprimirClick loads the sheet by this number, so the stored one has to be in place before
    // it is called.
    planilha_.numero = r->numero;
    nova_ = false;
    edtnumero->setText(QString::number(r->numero));
    btnimprimirClick();
    // Comes last because it resets planilha_, which the printing still needs.
    btnlimparClick();
}

void Tfrmmov_planilha_custo_produto::btnnovoClick()
{
    if (!verificarCabecalho())
        return;
    if (!Confirmar(QStringLiteral("Desejas Gerar uma Nova Planilha de Custo ?")))
        return;
    trplanilha_->ensureActive();
    // A new version needs a stored sheet to start from. The database is asked as well as nova_,
    // since another station may have deleted the sheet after it was loaded here.
    if (nova_ || !CarregarPlanilhaCusto(*trplanilha_, EmpresaAtual, planilha_.numero)) {
        MensagemAtencao(QStringLiteral("A Planilha de Custo Nº %1 não foi salvo no sistema.\nPara Gerar uma Nova "
                                       "Planilha de Custo é necessário salvar a Planilha de Custos Atual. Verifique...")
                            .arg(planilha_.numero));
        edtproduto->setFocus();
        return;
    }
    const bool precoCusto = Confirmar(QStringLiteral("Desejas atualizar o Preço de Custo do Produto ?"));
    // Works from the working copy as just read from the screen, with today's date. The number
    // returned is that of the new version, and it is the one logged.
    const auto r = executarGravacao(
        [&] { return GerarNovaVersaoPlanilha(*trplanilha_, EmpresaAtual, planilha_, HojeEstacao(), precoCusto); });
    if (!r)
        return;
    gravarLog(r->numero, QStringLiteral("Inclusão"));
    btnlimparClick();
}

void Tfrmmov_planilha_custo_produto::btnExcluirClick()
{
    const int numero = planilha_.numero;
    trplanilha_->ensureActive();
    // Covers a sheet never saved as well as one deleted elsewhere since it was loaded. The screen
    // is cleared before the message.
    if (nova_ || !CarregarPlanilhaCusto(*trplanilha_, EmpresaAtual, numero)) {
        btnlimparClick();
        MensagemAtencao(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
        return;
    }
    if (Confirmar(QStringLiteral("Confirma a exclusão permanente do registro?"))) {
        // Whole or not at all: a failure leaves no delete pending for the next save.
        const auto r = executarGravacao([&] {
            ResultadoGravacaoPlanilha e;
            // A delete that reports false becomes a refusal, so executarGravacao rolls back, shows
            // the message and returns nullopt, and no deletion is logged.
            if (!ExcluirPlanilhaCusto(*trplanilha_, EmpresaAtual, numero))
                e.recusa = MensagemPlanilhaExcluida.arg(numero);
            e.numero = numero;
            return e;
        });
        if (r)
            gravarLog(numero, QStringLiteral("Exclusão"));
    }
    // Runs whichever way the question was answered: declining the deletion also ends with a new,
    // empty sheet.
    btnlimparClick();
}

void Tfrmmov_planilha_custo_produto::btnimprimirClick()
{
    // The shared document number is set before the question, so it changes even when the user
    // declines to print.
    NumeroDocumento = planilha_.numero;
    if (!Confirmar(QStringLiteral("Desejas Imprimir a Planilha de Custo do Produto ?")))
        return;
    // What is printed is the sheet as stored, not the working copy.
    trplanilha_->ensureActive();
    const auto armazenada = CarregarPlanilhaCusto(*trplanilha_, EmpresaAtual, planilha_.numero);
    // A new sheet not yet saved has no stored copy, so it ends here with the message.
    if (!armazenada) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidos no relatório. Verifique a sua seleção..."));
        return;
    }
    RelatorioCustos resumo, materiais;
    MontarMapaPlanilha(resumo, materiais, *armazenada);
    // The destination is asked once and serves both reports. The materials report follows only if
    // the output of the summary returned true.
    const int destino = PerguntarDestinoRelatorio(false, false, this);
    if (SaidaRelatorio(resumo.relatorio, destino, this))
        SaidaRelatorio(materiais.relatorio, destino, this);
}

/*
 * Edits one row of PRODUTO_SUBCONJUNTO_COMPOSICAO: its three measures and, for each material slot,
 * a material, a consumption formula and a sector. The caller passes the row's key through global
 * variables, which are read when the screen is shown and at each reload. One dataset in the
 * screen's own transaction feeds the bound controls; typed or looked-up codes go through the same
 * validation, which empties the ones it refuses. Saving posts and commits the row, then closes the
 * screen. Closing by any other way cancels the edit and rolls back.
 */
#include "products/ucad_produto_subconjunto_formula.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace {

// Each material slot: its code, formula and sector columns and captions.
struct SlotFormula {
    // The three column names must match sqlLinhaFormula and the UPDATE in the constructor. Each is
    // also the suffix of a "DESC_" alias: CHAPA is described by DESC_CHAPA, SETOR_CHAPA by
    // DESC_SETOR_CHAPA.
    const char* material;
    const char* formula;
    const char* setor;
    // Captions hold accents, so they are read with fromUtf8, while the plain column names above go
    // through fromLatin1.
    const char* rotuloMaterial;
    const char* rotuloFormula;
    const char* rotuloSetor;
};
// The order counts: the constructor hands out its named edit pointers by position, three per slot.
// Moving or inserting a slot here means changing those indexes as well.
const SlotFormula slotsFormula[] = {
    {"CHAPA", "FORMULA_CONSUMO_CHAPA", "SETOR_CHAPA", "Chapa", "Fórmula Chapa", "Setor Chapa"},
    {"TINTA", "FORMULA_CONSUMO_TINTA", "SETOR_TINTA", "Tinta", "Fórmula Tinta", "Setor Tinta"},
    {"BORRACHA", "FORMULA_CONSUMO_BORRACHA", "SETOR_BORRACHA", "Outros", "Fórm. Outros", "Setor Outros"},
};

// Selects the single row for company, product and SEQ, with the descriptions its codes point to.
// The joins are LEFT so that a row with empty slots, or with codes no longer registered, still
// opens. Each slot joins PRODUTO, FORMULAS_CONSUMO_MATERIAL and SETOR under its own number: M1, F1
// and S1 serve CHAPA, M2 and so on TINTA.
QString sqlLinhaFormula()
{
    return QStringLiteral(
        "SELECT C.EMPRESA, C.PRODUTO, C.SEQ, C.SUBCONJUNTO, C.ALTURA, C.LARGURA, C.COMPRIMENTO, "
        "C.CHAPA, C.FORMULA_CONSUMO_CHAPA, C.SETOR_CHAPA, C.TINTA, C.FORMULA_CONSUMO_TINTA, C.SETOR_TINTA, "
        "C.BORRACHA, C.FORMULA_CONSUMO_BORRACHA, C.SETOR_BORRACHA, "
        "P.DESCRICAO AS DESCRICAO_PRODUTO, S.DESCRICAO AS DESCRICAO_SUBCONJUNTO, "
        "M1.DESCRICAO AS DESC_CHAPA, F1.DESCRICAO AS DESC_FORMULA_CONSUMO_CHAPA, "
        "S1.DESCRICAO AS DESC_SETOR_CHAPA, "
        "M2.DESCRICAO AS DESC_TINTA, F2.DESCRICAO AS DESC_FORMULA_CONSUMO_TINTA, "
        "S2.DESCRICAO AS DESC_SETOR_TINTA, "
        "M3.DESCRICAO AS DESC_BORRACHA, F3.DESCRICAO AS DESC_FORMULA_CONSUMO_BORRACHA, "
        "S3.DESCRICAO AS DESC_SETOR_BORRACHA "
        "FROM PRODUTO_SUBCONJUNTO_COMPOSICAO C "
        "LEFT JOIN PRODUTO P ON P.EMPRESA = C.EMPRESA AND P.CADASTRO = C.PRODUTO "
        "LEFT JOIN PRODUTO S ON S.EMPRESA = C.EMPRESA AND S.CADASTRO = C.SUBCONJUNTO "
        "LEFT JOIN PRODUTO M1 ON M1.EMPRESA = C.EMPRESA AND M1.CADASTRO = C.CHAPA "
        "LEFT JOIN FORMULAS_CONSUMO_MATERIAL F1 ON F1.EMPRESA = C.EMPRESA AND F1.NUMERO = C.FORMULA_CONSUMO_CHAPA "
        "LEFT JOIN SETOR S1 ON S1.EMPRESA = C.EMPRESA AND S1.CADASTRO = C.SETOR_CHAPA "
        "LEFT JOIN PRODUTO M2 ON M2.EMPRESA = C.EMPRESA AND M2.CADASTRO = C.TINTA "
        "LEFT JOIN FORMULAS_CONSUMO_MATERIAL F2 ON F2.EMPRESA = C.EMPRESA AND F2.NUMERO = C.FORMULA_CONSUMO_TINTA "
        "LEFT JOIN SETOR S2 ON S2.EMPRESA = C.EMPRESA AND S2.CADASTRO = C.SETOR_TINTA "
        "LEFT JOIN PRODUTO M3 ON M3.EMPRESA = C.EMPRESA AND M3.CADASTRO = C.BORRACHA "
        "LEFT JOIN FORMULAS_CONSUMO_MATERIAL F3 ON F3.EMPRESA = C.EMPRESA AND F3.NUMERO = C.FORMULA_CONSUMO_BORRACHA "
        "LEFT JOIN SETOR S3 ON S3.EMPRESA = C.EMPRESA AND S3.CADASTRO = C.SETOR_BORRACHA "
        "WHERE C.EMPRESA = :EMPRESA AND C.PRODUTO = :PRODUTO AND C.SEQ = :SEQ");
}

// The material slot's rule: an active material is taken; a product or an
// inactive item is told and emptied; an unknown code is emptied quietly.
std::optional<QString> materialFormula(db::Transaction& tr, int codigo)
{
    // Runs in the caller's transaction, limited to the current company: the same code in another
    // company does not count.
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO, TIPO_MATERIA_PRIMA, INATIVO FROM PRODUTO "
                                   "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    const QString descricao = q.field(0).asString();
    // TIPO_MATERIA_PRIMA "2" together with INATIVO "1" is the only pair accepted. Type "1" gets
    // the product message whatever INATIVO holds, and type "2" with INATIVO "0" gets the inactive
    // one.
    if (q.field(1).asString() == QLatin1String("2") && q.field(2).asString() == QLatin1String("1"))
        return descricao;
    if (q.field(1).asString() == QLatin1String("1"))
        MensagemAtencao(QStringLiteral("O Item  ") + descricao + QStringLiteral("\restá configurado somente como Produto.") +
                        QStringLiteral("\rPara utilizá-lo na Base de Composição, configure-o para Material."));
    else
        MensagemAtencao(QStringLiteral("O Item  ") + descricao + QStringLiteral("  está inativo."));
    return std::nullopt;
}

// Looks up one description by key for the formula and sector codes. The SQL must have the
// parameters EMPRESA and CHAVE and give the description as its first column; the key is a QVariant
// because formulas are keyed by number and sectors by text. No row answers nullopt, which differs
// from a row with an empty description: validar empties the code only for the former.
std::optional<QString> descricaoPorChave(db::Transaction& tr, const QString& sql, const QVariant& chave)
{
    db::Query q(tr, sql);
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setValue(QStringLiteral("CHAVE"), chave);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.field(0).asString();
}

} // namespace

// Opens the screen on one composition row. The globals carry the key, so they must be set before
// AbrirFormulario: ProdutoAtual is checked in screenShown, while NumeroDocumento and
// SequenciaDocumento are read by btnLimparClick at every load. The restorer is a named variable so
// that it lives until the opened screen is done with.
void AbrirFormulaSubconjunto(const QString& tituloChamador, int produto, int seq, int subconjunto)
{
    NumeroDocumento = produto;
    SequenciaDocumento = seq;
    ProdutoAtual = subconjunto;
    RestaurarTelaAtiva restaurar{tituloChamador};
    AbrirFormulario(QStringLiteral("Tfrmcad_produto_subconjunto_formula"), nullptr, true);
}

// Builds the transaction, the dataset and the data source first, because the controls created
// afterwards bind to them. Nothing is loaded here: measure captions, display formats and the row
// itself wait for screenShown.
Tfrmcad_produto_subconjunto_formula::Tfrmcad_produto_subconjunto_formula(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcad_produto_subconjunto_formula"), parent)
{
    setWindowTitle(QStringLiteral("Cadastro das Fórmulas de Consumo do Subconjunto do Produto..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    // Read committed lets the lookups see what other stations, or the registers opened from here,
    // have committed in the meantime. With no wait, a row locked elsewhere raises an error at once
    // instead of hanging the screen.
    trquery1 = std::make_unique<db::Transaction>(dm->Interbase, db::readCommittedNoWait());
    trquery1->start();
    query1 = std::make_unique<db::EditableDataset>(*trquery1, sqlLinhaFormula());
    // Only the composition table's own columns are written; the joined descriptions are for
    // display. The row is found by the OLD_ key values, and the key columns are not in the SET
    // list, so an edit cannot move the row to another product or SEQ.
    query1->setModifySql(QStringLiteral(
        "UPDATE PRODUTO_SUBCONJUNTO_COMPOSICAO SET SUBCONJUNTO = :SUBCONJUNTO, ALTURA = :ALTURA, LARGURA = :LARGURA, "
        "COMPRIMENTO = :COMPRIMENTO, CHAPA = :CHAPA, TINTA = :TINTA, BORRACHA = :BORRACHA, "
        "FORMULA_CONSUMO_CHAPA = :FORMULA_CONSUMO_CHAPA, FORMULA_CONSUMO_TINTA = :FORMULA_CONSUMO_TINTA, "
        "FORMULA_CONSUMO_BORRACHA = :FORMULA_CONSUMO_BORRACHA, SETOR_CHAPA = :SETOR_CHAPA, SETOR_TINTA = :SETOR_TINTA, "
        "SETOR_BORRACHA = :SETOR_BORRACHA "
        "WHERE EMPRESA = :OLD_EMPRESA AND PRODUTO = :OLD_PRODUTO AND SEQ = :OLD_SEQ"));
    dsquery1 = new ui::DataSource(query1.get(), this);

    auto* v = new QVBoxLayout(this);
    auto* topo = new QGridLayout;
    // Makes a bound edit that only shows a value: read-only and skipped by the Tab key. A width of
    // 0 means no limit, as used for the descriptions.
    const auto leitura = [this](const QString& nome, const QString& coluna, int largura) {
        auto* e = new ui::DataLineEdit(this);
        e->setObjectName(nome);
        e->bind(dsquery1, coluna);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        if (largura)
            e->setMaximumWidth(largura);
        return e;
    };
    edtproduto = leitura(QStringLiteral("edtproduto"), QStringLiteral("PRODUTO"), 80);
    edtdescricao_produto = leitura(QStringLiteral("edtdescricao_produto"), QStringLiteral("DESCRICAO_PRODUTO"), 0);
    edtsubconjunto = leitura(QStringLiteral("edtsubconjunto"), QStringLiteral("SUBCONJUNTO"), 80);
    edtdescricao_subconjunto =
        leitura(QStringLiteral("edtdescricao_subconjunto"), QStringLiteral("DESCRICAO_SUBCONJUNTO"), 0);
    topo->addWidget(new QLabel(QStringLiteral("Produto"), this), 0, 0);
    topo->addWidget(edtproduto, 0, 1);
    topo->addWidget(edtdescricao_produto, 0, 2);
    topo->addWidget(new QLabel(QStringLiteral("Subconjunto"), this), 1, 0);
    topo->addWidget(edtsubconjunto, 1, 1);
    topo->addWidget(edtdescricao_subconjunto, 1, 2);
    v->addLayout(topo);

    auto* medidas = new QHBoxLayout;
    // Makes a measure edit and its caption. The caption stays blank until screenShown fills it,
    // hence the label pointer is handed back through a reference. While typing, the value has two
    // to five decimals, so 1.5 appears as 1.50; the format shown at rest is also set in
    // screenShown.
    const auto medida = [this, medidas](const QString& nome, const QString& coluna, QLabel*& rotulo) {
        rotulo = new QLabel(this);
        auto* e = new ui::DataLineEdit(this);
        e->setObjectName(nome);
        e->bind(dsquery1, coluna);
        e->setEditFormat(QStringLiteral("0.00###"));
        e->setMaximumWidth(110);
        rotulo->setBuddy(e);
        medidas->addWidget(rotulo);
        medidas->addWidget(e);
        return e;
    };
    edtaltura = medida(QStringLiteral("edtaltura"), QStringLiteral("ALTURA"), lbaltura);
    edtlargura = medida(QStringLiteral("edtlargura"), QStringLiteral("LARGURA"), lblargura);
    edtcomprimento = medida(QStringLiteral("edtcomprimento"), QStringLiteral("COMPRIMENTO"), lbcomprimento);
    medidas->addStretch();
    v->addLayout(medidas);

    auto* grade = new QGridLayout;
    // Each slot takes two grid rows, captions above edits, so the slots start at rows 0, 2 and 4,
    // with material, formula and sector in columns 0, 1 and 2.
    int linha = 0;
    QList<ui::DataCodeEdit*> campos;
    for (const SlotFormula& s : slotsFormula) {
        const QString material = QString::fromLatin1(s.material);
        const QString formula = QString::fromLatin1(s.formula);
        const QString setor = QString::fromLatin1(s.setor);
        auto* m = campo(TipoCampoFormula::Material, material, QStringLiteral("DESC_") + material,
                        QString::fromUtf8(s.rotuloMaterial));
        auto* f = campo(TipoCampoFormula::Formula, formula, QStringLiteral("DESC_") + formula,
                        QString::fromUtf8(s.rotuloFormula));
        auto* st = campo(TipoCampoFormula::Setor, setor, QStringLiteral("DESC_") + setor,
                         QString::fromUtf8(s.rotuloSetor));
        campos << m << f << st;
        int coluna = 0;
        for (auto* e : {m, f, st}) {
            grade->addWidget(new QLabel(e->property("rotulo").toString(), this), linha, coluna);
            grade->addWidget(e, linha + 1, coluna);
            ++coluna;
        }
        linha += 2;
    }
    // Slot i occupies positions 3i to 3i+2 of the list. For TINTA, i is 1: material at 3, formula
    // at 4 and sector at 5.
    edtchapa = campos[0];
    edtformula_consumo_chapa = campos[1];
    edtsetor_chapa = campos[2];
    edttinta = campos[3];
    edtformula_consumo_tinta = campos[4];
    edtsetor_tinta = campos[5];
    edtborracha = campos[6];
    edtformula_consumo_borracha = campos[7];
    edtsetor_borracha = campos[8];
    v->addLayout(grade);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnExcluir = new QPushButton(QStringLiteral("&Excluir"), this);
    btnlimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    btnlimpar->setObjectName(QStringLiteral("btnlimpar"));
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (QPushButton* b : {btnGravar, btnExcluir, btnlimpar, btnSair}) {
        // Qt lets Enter press an auto-default button in a dialog; with this off, Enter in an edit
        // does not set off one of these buttons.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    v->addLayout(botoes);
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { btnGravarClick(); }, btnGravar, Qt::Key_F10, false, true});
    declareAction(QStringLiteral("excluir"), {[this](ui::Trigger) { btnExcluirClick(); }, btnExcluir});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnLimparClick(); }, btnlimpar});
    // Only closes: dropping what was not saved is left to screenClosing, so the button and the
    // window's own close end the same way.
    declareAction(QStringLiteral("sair"), {[this](ui::Trigger) { close(); }, btnSair});
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    keys().addAction({Qt::Key_F1, Qt::NoModifier, [this] {
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmajuda_tecla_funcao"), nullptr, true);
                      }});
    keys().addAction({Qt::Key_F2, Qt::NoModifier, [this] {
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                      }});
}

Tfrmcad_produto_subconjunto_formula::~Tfrmcad_produto_subconjunto_formula() = default;

// Makes one code edit and wires its lookup, its registration screen and its check on leaving, all
// chosen by the field type. Two properties carry data to other methods: "rotulo" gives the
// constructor its caption, and "colunaDescricao" tells btnLimparClick which column describes the
// code. The lambdas copy the column names because they run long after this call has returned.
ui::DataCodeEdit* Tfrmcad_produto_subconjunto_formula::campo(TipoCampoFormula tipo, const QString& coluna,
                                                             const QString& colunaDescricao, const QString& rotulo)
{
    auto* e = new ui::DataCodeEdit(this);
    e->setObjectName(QStringLiteral("edt") + coluna.toLower());
    e->setProperty("rotulo", rotulo);
    e->setProperty("colunaDescricao", colunaDescricao);
    e->bind(dsquery1, coluna);
    // Sector codes are text of at most two characters, kept in upper case; materials and formulas
    // are numeric.
    if (tipo == TipoCampoFormula::Setor) {
        e->codeEdit()->setCharCase(ui::CharCase::Upper);
        e->codeEdit()->setMaximumLength(2);
    }
    e->codeEdit()->setMaximumWidth(70);
    e->setLookup([this, tipo, e, coluna, colunaDescricao](ui::Trigger) { pesquisar(tipo, e, coluna, colunaDescricao); });
    e->setOpenRegistration([this, tipo] {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(tipo == TipoCampoFormula::Material  ? QStringLiteral("Tfrmcad_materia_prima")
                        : tipo == TipoCampoFormula::Formula ? QStringLiteral("Tfrmcad_formulas_consumo_material")
                                                            : QStringLiteral("Tfrmcad_setor_producao"),
                        nullptr, true);
    });
    connect(e, &ui::DataCodeEdit::left, this,
            [this, tipo, e, coluna, colunaDescricao] { validar(tipo, e, coluna, colunaDescricao); });
    return e;
}

// Puts the row in edit state if it is not there yet. Called before a field is changed, and
// harmless when the row is already being edited or the dataset is closed.
void Tfrmcad_produto_subconjunto_formula::editar()
{
    if (query1->isActive() && !query1->isEditing())
        query1->edit();
}

// Checks the code now in the dataset column and brings code and description into agreement: a
// found code gets its description, while a refused one is set to null with a blank description. It
// serves both the leaving of an edit and the end of a lookup.
void Tfrmcad_produto_subconjunto_formula::validar(TipoCampoFormula tipo, ui::DataCodeEdit* edit, const QString& coluna,
                                                  const QString& colunaDescricao)
{
    Q_UNUSED(colunaDescricao);
    if (!query1->isActive())
        return;
    db::Field f = query1->field(coluna);
    std::optional<QString> descricao;
    // A null code skips the searches, so no message appears and the description is simply blanked.
    if (!f.isNull()) {
        switch (tipo) {
        case TipoCampoFormula::Material:
            descricao = materialFormula(*trquery1, f.asInt());
            break;
        case TipoCampoFormula::Formula:
            descricao = descricaoPorChave(*trquery1,
                                          QStringLiteral("SELECT DESCRICAO FROM FORMULAS_CONSUMO_MATERIAL "
                                                         "WHERE EMPRESA = :EMPRESA AND NUMERO = :CHAVE"),
                                          f.asInt());
            break;
        case TipoCampoFormula::Setor:
            // A sector of blanks only is treated as no sector: nothing is searched and the column
            // becomes null.
            if (!f.asString().trimmed().isEmpty())
                descricao = descricaoPorChave(*trquery1,
                                              QStringLiteral("SELECT DESCRICAO FROM SETOR "
                                                             "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CHAVE"),
                                              f.asString().trimmed());
            break;
        }
    }
    editar();
    // Tests whether a row was found, not its text. Formula 7 with an empty description stays 7;
    // formula 7 not registered becomes null.
    if (!descricao)
        f.setValue(QVariant());
    edit->setDescriptionText(descricao.value_or(QString()));
}

// Runs the search screen for the field type and stores the choice. Leaving the search without
// choosing returns before the row is touched, so the previous code and description stay.
void Tfrmcad_produto_subconjunto_formula::pesquisar(TipoCampoFormula tipo, ui::DataCodeEdit* edit,
                                                    const QString& coluna, const QString& colunaDescricao)
{
    PedidoPesquisa pedido;
    QString classe;
    switch (tipo) {
    case TipoCampoFormula::Material:
        classe = QStringLiteral("Tfrmcons_materia_prima");
        pedido.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
        pedido.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
        pedido.filtro.tipo = QStringLiteral("Material");
        break;
    case TipoCampoFormula::Formula:
        classe = QStringLiteral("Tfrmcons_formulas_consumo_material");
        pedido.indiceNome = QStringLiteral("IDXDESCRICAO_FORMULA_CONSUMO");
        break;
    case TipoCampoFormula::Setor:
        classe = QStringLiteral("Tfrmcons_setor_producao");
        pedido.indiceNome = QStringLiteral("IDXDESCRICAO_SETOR");
        break;
    }
    pedido.modo = QStringLiteral("n");
    RespostaPesquisa r;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(pedido, [classe] { AbrirFormulario(classe, nullptr, true); });
    }
    QVariant escolhido;
    // A sector comes back as text and the others as a number, so each kind has its own test for
    // "nothing chosen".
    if (tipo == TipoCampoFormula::Setor) {
        if (r.texto.trimmed().isEmpty())
            return;
        escolhido = r.texto.trimmed();
    } else {
        if (!r.escolheu())
            return;
        escolhido = r.codigo;
    }
    editar();
    query1->field(coluna).setValue(escolhido);
    // The code was written to the dataset and not to the control, so the controls are refreshed
    // from it. The check that follows then treats a picked code like a typed one: an inactive
    // material chosen in the search is still refused.
    dsquery1->reload();
    validar(tipo, edit, coluna, colunaDescricao);
    edit->codeEdit()->selectAll();
}

// Prepares what depends on the company's parameters, then loads the row. The captions and formats
// come first so that the values appear already in their final form.
void Tfrmcad_produto_subconjunto_formula::screenShown()
{
    {
        // Checks that the subassembly, not the parent product, is registered in the current
        // company.
        db::Query q(*trquery1, QStringLiteral("SELECT 1 FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), ProdutoAtual);
        q.open();
        if (q.isEmpty()) {
            // The close is queued with a zero timer so that it runs from the event loop, after the
            // showing of the screen has finished. Returning here leaves the dataset unopened.
            QTimer::singleShot(0, this, &QWidget::close);
            return;
        }
    }
    const bool milimetros = ParametroAtivo(QStringLiteral("USA_CUBAGEM_MILIMETROS"));
    const Parsis& p = ParsisEmpresaAtual();
    const QList<QPair<QLabel*, const char*>> rotulos{{lbaltura, "DESCRICAO_EMBALAGEM_ALTURA"},
                                                     {lblargura, "DESCRICAO_EMBALAGEM_LARGURA"},
                                                     {lbcomprimento, "DESCRICAO_EMBALAGEM_COMPRIMENTO"}};
    for (const auto& [rotulo, coluna] : rotulos)
        rotulo->setText(p.valor(QString::fromLatin1(coluna)).toString() + (milimetros ? QStringLiteral("m") : QString()));
    // The parameter changes only how measures look, with no decimals or with three (1.5 as 1.500).
    // No stored value is converted here.
    for (ui::DataLineEdit* e : {edtaltura, edtlargura, edtcomprimento})
        e->setDisplayFormat(milimetros ? QStringLiteral(",0") : QStringLiteral(",0.000"));
    const bool setores = ParametroAtivo(QStringLiteral("UTILIZA_SETOR_BASE_PRODUTO"));
    // Disabling the edits does not empty them: sector codes already in the row stay and are
    // written back on saving.
    for (ui::DataCodeEdit* e : {edtsetor_chapa, edtsetor_tinta, edtsetor_borracha})
        e->setEnabled(setores);
    btnLimparClick();
}

// Reloads the row from the database, dropping unsaved edits; screenShown uses it for the first
// load too. The order matters: the pending edit is cancelled before the dataset closes, and the
// transaction must be active before it opens again with the key from the globals.
void Tfrmcad_produto_subconjunto_formula::btnLimparClick()
{
    if (query1->isActive() && query1->isEditing())
        query1->cancel();
    query1->close();
    trquery1->ensureActive();
    query1->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    query1->setInt(QStringLiteral("PRODUTO"), NumeroDocumento);
    query1->setInt(QStringLiteral("SEQ"), SequenciaDocumento);
    query1->open();
    dsquery1->reload();
    // Descriptions come from the joined columns, not from validar. A row whose material has since
    // become inactive therefore opens with its code and description intact; the rule applies once
    // the field is left or looked up.
    for (ui::DataCodeEdit* e : findChildren<ui::DataCodeEdit*>()) {
        const QString coluna = e->property("colunaDescricao").toString();
        e->setDescriptionText(query1->isEmpty() ? QString() : query1->field(coluna).asString());
    }
    if (query1->isEmpty())
        return;
    // The row goes into edit state at once so that typing can start in the first measure. With no
    // row found, this is skipped and saving has nothing to act on.
    query1->edit();
    edtaltura->setFocus();
    edtaltura->selectAll();
}

// Posts and commits the row; true tells the caller it may close the screen. False means there was
// no row, or a duplicate key was reported and undone, and the screen stays open.
bool Tfrmcad_produto_subconjunto_formula::gravarLinha()
{
    if (!query1->isActive() || query1->isEmpty())
        return false;
    // Control values must reach the dataset before the post, or the UPDATE would go out without
    // them.
    dsquery1->storeAll();
    editar();
    try {
        query1->post();
        // Committing with retaining makes the row permanent but keeps the transaction active;
        // screenClosing ends it.
        trquery1->commitRetaining();
    } catch (const db::Error& e) {
        // Only a unique key violation is turned into a message. Other database errors, such as a
        // lock conflict under no wait, go on to the caller.
        if (!e.isUniqueViolation())
            throw;
        MensagemAtencao(QStringLiteral("Registros Duplicados. O Registro está sendo utilizado por outro usuário. "
                                       "Verifique..."));
        // The local edit is cancelled first, then the database work is undone. Retaining again
        // keeps the transaction usable, so the user can reload with "&Limpar" and try again.
        if (query1->isEditing())
            query1->cancel();
        trquery1->rollbackRetaining();
        return false;
    }
    return true;
}

void Tfrmcad_produto_subconjunto_formula::btnGravarClick()
{
    if (gravarLinha())
        close();
}

// Clears the row through an UPDATE with nulls rather than a DELETE. After confirmation the
// measures, materials and formulas are emptied and saved by the same path as "&Gravar";
// SUBCONJUNTO also keeps its value.
void Tfrmcad_produto_subconjunto_formula::btnExcluirClick()
{
    if (!query1->isActive() || query1->isEmpty())
        return;
    if (!Confirmar(QStringLiteral("Confirma a exclusão permanente do registro?")))
        return;
    editar();
    // The sectors stay; the line itself too.
    for (const char* coluna : {"ALTURA", "LARGURA", "COMPRIMENTO", "CHAPA", "TINTA", "BORRACHA", "FORMULA_CONSUMO_CHAPA",
                               "FORMULA_CONSUMO_TINTA", "FORMULA_CONSUMO_BORRACHA"})
        query1->field(QString::fromLatin1(coluna)).setValue(QVariant());
    // The controls must show the emptied columns before gravarLinha runs, since it stores the
    // controls into the dataset and would otherwise bring the old values back.
    dsquery1->reload();
    if (gravarLinha())
        close();
}

// Lets go in order: edit, dataset, transaction. After a save the rollback undoes nothing, because
// the row is already committed; after "&Sair" it drops whatever is pending. The checks on the
// active state also cover a screen that closed itself before loading a row.
void Tfrmcad_produto_subconjunto_formula::screenClosing()
{
    if (query1->isActive() && query1->isEditing())
        query1->cancel();
    query1->close();
    if (trquery1->isActive())
        trquery1->rollback();
}

/*
 * Edits the packages of one item in a grid and keeps the item's stored cubage equal to what its
 * packages add up to. The constructor wires the grid's hooks, montarColunas reads the company's
 * switches, and screenShown takes the item's code and opens its rows. A typed measure recalculates
 * the row's TOTAL; storing or deleting a row then updates the item through the same transaction,
 * trquery1, and the footer is read back from the database. The grid, the numbering query and the
 * cubage queries all share that transaction, so they see each other's changes before a commit.
 */
#include "products/ucad_produto_embalagem.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "services/globais.h"
#include "services/impressao_texto.h"
#include "services/mensagem_programas.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The hooks set up here capture the screen and read produto_, soleira_ and casas_ only when they
// run. That is why they can be installed before montarColunas and screenShown fill those members
// in.
Tfrmcad_produto_embalagem::Tfrmcad_produto_embalagem(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcad_produto_embalagem"), parent)
{
    setWindowTitle(QStringLiteral("Cadastro da Embalagem dos Produtos..."));
    TituloTelaAtiva = windowTitle();
    // The switches that shape the columns, as the company has them now.
    AbrirParametrosEmpresa();
    // Created before the grid, which takes a reference to it. With no-wait, a row locked by
    // another station fails at once instead of holding the screen until the other one finishes.
    trquery1 = std::make_unique<db::Transaction>(dm->Interbase, db::readCommittedNoWait());
    trquery1->start();

    auto* v = new QVBoxLayout(this);
    auto* topo = new QFormLayout;
    edtproduto = new QLineEdit(this);
    edtproduto->setObjectName(QStringLiteral("edtproduto"));
    edtdescricao_produto = new QLineEdit(this);
    edtdescricao_produto->setObjectName(QStringLiteral("edtdescricao_produto"));
    // These two only identify the item, so they stay out of the focus order and the keyboard
    // remains with the grid.
    for (QLineEdit* e : {edtproduto, edtdescricao_produto}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    edtproduto->setMaximumWidth(90);
    topo->addRow(QStringLiteral("Produto"), edtproduto);
    topo->addRow(QStringLiteral("Descrição do Produto"), edtdescricao_produto);
    v->addLayout(topo);

    dbgembalagem = new GradeDetalhe(*trquery1, this);
    dbgembalagem->setObjectName(QStringLiteral("dbgembalagem"));
    dbgembalagem->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente da Embalagem ?");
    v->addWidget(dbgembalagem, 1);
    auto& d = dbgembalagem->dados;
    // The left join keeps a package listed even when its PRODUTO row is not found; the description
    // is then null. The update and the delete find their row by the OLD_ key values, as loaded.
    d.setSelectSql(QStringLiteral(
        "SELECT E.EMPRESA, E.PRODUTO, P.DESCRICAO AS DESCRICAO_PRODUTO, E.SEQ, E.LARGURA, E.ALTURA, E.COMPRIMENTO, "
        "E.TOTAL, E.SOLEIRA FROM PRODUTO_EMBALAGEM E "
        "LEFT JOIN PRODUTO P ON (P.EMPRESA = E.EMPRESA AND P.CADASTRO = E.PRODUTO) "
        "WHERE E.EMPRESA = :EMPRESA AND E.PRODUTO = :PRODUTO ORDER BY E.PRODUTO, E.SEQ"));
    d.setInsertSql(QStringLiteral(
        "INSERT INTO PRODUTO_EMBALAGEM (EMPRESA, PRODUTO, SEQ, ALTURA, LARGURA, COMPRIMENTO, SOLEIRA, TOTAL) "
        "VALUES (:EMPRESA, :PRODUTO, :SEQ, :ALTURA, :LARGURA, :COMPRIMENTO, :SOLEIRA, :TOTAL)"));
    d.setModifySql(QStringLiteral(
        "UPDATE PRODUTO_EMBALAGEM SET LARGURA = :LARGURA, ALTURA = :ALTURA, COMPRIMENTO = :COMPRIMENTO, "
        "TOTAL = :TOTAL, SOLEIRA = :SOLEIRA WHERE EMPRESA = :OLD_EMPRESA AND PRODUTO = :OLD_PRODUTO AND SEQ = :OLD_SEQ"));
    d.setDeleteSql(QStringLiteral(
        "DELETE FROM PRODUTO_EMBALAGEM WHERE EMPRESA = :OLD_EMPRESA AND PRODUTO = :OLD_PRODUTO AND SEQ = :OLD_SEQ"));
    // Only the company and the item are filled in here. SEQ stays empty until the row is stored,
    // so an abandoned row uses up no number.
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("PRODUTO")).setInt(produto_);
    };
    dbgembalagem->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        db::Query q(*trquery1, QStringLiteral("SELECT MAX(SEQ) SEQ FROM PRODUTO_EMBALAGEM "
                                              "WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("PRODUTO"), produto_);
        q.open();
        // MAX over no rows still returns one row, holding null, hence the first package gets 1.
        // Gaps are not filled: with 1, 2 and 5 stored the next one is 6.
        return q.field(0).isNull() ? 1 : q.field(0).asInt() + 1;
    });
    // TOTAL is not in this list, so the value calcularTotal writes does not set off another
    // calculation.
    for (const char* campo : {"ALTURA", "LARGURA", "COMPRIMENTO", "SOLEIRA"})
        d.setOnChange(QString::fromLatin1(campo), [this](db::Field) { calcularTotal(dbgembalagem->dados); });
    // Calculated once more at the post, so the stored TOTAL matches the row's measures even if no
    // change event ran for them.
    d.beforePost = [this](db::RecordSet& r) { calcularTotal(r); };
    // A new row without any measure typed is no package.
    dbgembalagem->linhaIntocada = [](const db::RecordSet& r) {
        // The test is for null, not for zero: a measure typed as 0 already makes the row a touched
        // one.
        for (const char* campo : {"ALTURA", "LARGURA", "COMPRIMENTO", "SOLEIRA"})
            if (!r.field(QString::fromLatin1(campo)).isNull())
                return false;
        return true;
    };
    // The item's cubage becomes the sum of its packages, with the item's row
    // locked, before the package's commit; its measures those of this package.
    dbgembalagem->aposPostar = [this](db::RecordSet& r) {
        // A row without volume leaves the item's cubage and measures as they were;
        // conferirAposPostar turns down the same row by the same test.
        if (r.field("TOTAL").asDouble() <= 0)
            return;
        const MedidasEmbalagem medidas{r.field("COMPRIMENTO").asDouble(), r.field("LARGURA").asDouble(),
                                       r.field("ALTURA").asDouble()};
        // The measures are passed by address and live only until this hook returns. The delete
        // hook passes none, because a removed package has no measures to give the item.
        AtualizarCubagemItem(*trquery1, EmpresaAtual, produto_, casas_, &medidas);
    };
    // A package without volume is not kept.
    dbgembalagem->conferirAposPostar = [](db::RecordSet& r) -> std::optional<QString> {
        // An empty text is still a value and so refuses the row, just without a message; only
        // nullopt accepts it.
        if (r.field("TOTAL").asDouble() <= 0)
            return QString();
        return std::nullopt;
    };
    // The handler already installed on the dataset is kept and called from the new one; plain
    // assignment would drop its work. The cubage is updated before that handler runs, and shown
    // after it.
    auto aposExcluir = d.afterDelete;
    d.afterDelete = [this, aposExcluir](db::RecordSet& r) {
        AtualizarCubagemItem(*trquery1, EmpresaAtual, produto_, casas_);
        if (aposExcluir)
            aposExcluir(r);
        mostrarCubagem();
    };
    // No cubage update is needed here, since aposPostar has made it by now; this only refreshes
    // the footer once the earlier handler is done.
    auto aposGravar = d.afterPost;
    d.afterPost = [this, aposGravar](db::RecordSet& r) {
        if (aposGravar)
            aposGravar(r);
        mostrarCubagem();
    };

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Cubagem"), this));
    edtcubagem = new QLineEdit(this);
    edtcubagem->setObjectName(QStringLiteral("edtcubagem"));
    edtcubagem->setReadOnly(true);
    edtcubagem->setFocusPolicy(Qt::NoFocus);
    edtcubagem->setAlignment(Qt::AlignRight);
    edtcubagem->setMaximumWidth(110);
    rodape->addWidget(edtcubagem);
    rodape->addStretch();
    btnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (QPushButton* b : {btnGravar, btnSair}) {
        b->setAutoDefault(false);
        rodape->addWidget(b);
    }
    v->addLayout(rodape);
    // Every package is stored as its row is left; "&Gravar" stores the one
    // being typed first and closes once it is stored (a refusal keeps it).
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) {
                                                 if (GravarEntradasPendentes(*this) && !EntradaPendente(*this))
                                                     close();
                                             },
                                             btnGravar, Qt::Key_F10, true, true});
    declareAction(QStringLiteral("sair"), {[this](ui::Trigger) { close(); }, btnSair});
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    keys().addAction({Qt::Key_F1, Qt::NoModifier, [this] {
                          // The guard must be a named local: it then lasts until AbrirFormulario
                          // returns, while an unnamed temporary would be gone before the form
                          // opened.
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmajuda_tecla_funcao"), nullptr, true);
                      }});
    keys().addAction({Qt::Key_F2, Qt::NoModifier, [this] {
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                      }});
    // Comes after the buttons are created, because montarColunas hands btnGravar to the grid as
    // the place to leave for.
    montarColunas();
    dbgembalagem->definirTeclas(keys());
}

Tfrmcad_produto_embalagem::~Tfrmcad_produto_embalagem() = default;

// Turns the company's parameters into the grid's columns, and keeps soleira_, casas_ and
// formatoCubagem_ for the calculation and the footer. Until it has run, calcularTotal would work
// without the company's settings.
void Tfrmcad_produto_embalagem::montarColunas()
{
    const Parsis& p = ParsisEmpresaAtual();
    soleira_ = p.ativo(parsis::Coluna::USA_MEDIDA_SOLEIRA);
    casas_ = p.inteiro(parsis::Coluna::CASAS_DECIMAIS_CUBAGEM);
    const bool milimetros = p.ativo(parsis::Coluna::USA_CUBAGEM_MILIMETROS);
    QString exibeTotal, editaTotal;
    // In millimetres the totals are whole numbers whatever casas_ says; otherwise both masks are
    // built from casas_.
    if (milimetros) {
        exibeTotal = editaTotal = QStringLiteral(",0");
    } else {
        MontarMascaraDecimal(casas_, true, false, exibeTotal);
        MontarMascaraDecimal(casas_, false, false, editaTotal);
    }
    formatoCubagem_ = exibeTotal;
    const QString medida = milimetros ? QStringLiteral(",0") : QStringLiteral(",0.0000");
    const QString medidaEdicao = milimetros ? QStringLiteral("0") : QStringLiteral("0.0000");
    const QString sufixo = milimetros ? QStringLiteral("m") : QString();
    QList<ui::ColumnSpec> colunas;
    for (MedidaEmbalagem m : OrdemColunasEmbalagem(p.texto(parsis::Coluna::ORDEM_EMBALAGEM_PRODUTO))) {
        ui::ColumnSpec c;
        c.width = 92;
        c.displayFormat = medida;
        c.editFormat = medidaEdicao;
        switch (m) {
        case MedidaEmbalagem::Comprimento:
            c.field = QStringLiteral("COMPRIMENTO");
            c.caption = p.texto(parsis::Coluna::DESCRICAO_EMBALAGEM_COMPRIMENTO);
            break;
        case MedidaEmbalagem::Altura:
            c.field = QStringLiteral("ALTURA");
            c.caption = p.texto(parsis::Coluna::DESCRICAO_EMBALAGEM_ALTURA);
            break;
        case MedidaEmbalagem::Largura:
            c.field = QStringLiteral("LARGURA");
            c.caption = p.texto(parsis::Coluna::DESCRICAO_EMBALAGEM_LARGURA);
            break;
        }
        // Without the company's titles, the grid's own.
        if (c.caption.trimmed().isEmpty())
            c.caption = c.field == QLatin1String("ALTURA")   ? QStringLiteral("Altura m")
                        : c.field == QLatin1String("LARGURA") ? QStringLiteral("Largura m")
                                                              : QStringLiteral("Comprimento m");
        // The suffix also goes onto the company's own titles. In millimetres "Altura m" becomes
        // "Altura mm"; in metres nothing is added.
        c.caption += sufixo;
        colunas << c;
    }
    if (soleira_)
        colunas << ui::ColumnSpec{QStringLiteral("SOLEIRA"), QStringLiteral("Soleira m") + sufixo, 85, {}, medida,
                                  medidaEdicao};
    colunas << ui::ColumnSpec{QStringLiteral("TOTAL"), QStringLiteral("Total m") + sufixo, 90, {}, exibeTotal,
                              editaTotal, {}, true};
    dbgembalagem->definirColunas(colunas);
    // TOTAL is calculated and read-only, so it gets no decimal entry; colunasPuladas below names
    // it as well.
    for (const ui::ColumnSpec& c : colunas)
        if (!c.readOnly)
            dbgembalagem->colunaDecimal(c.field);
    // Enter on the empty second column of a new row goes to the save button.
    dbgembalagem->colunaSaida = colunas.value(1).field;
    dbgembalagem->saiNoEnter = [this] { return dbgembalagem->dados.field("LARGURA").asDouble() <= 0; };
    dbgembalagem->destinoSaida = btnGravar;
    dbgembalagem->colunasPuladas = {QStringLiteral("TOTAL")};
    // Three measures of 92 and a TOTAL of 90 take 366 of the 395 pixels; the extra 85 of SOLEIRA
    // makes it 451 of 478.
    resize(soleira_ ? 478 : 395, 360);
}

// Works out the row's volume from its four measures, with soleira_ and casas_ telling
// VolumeEmbalagem how. A row that is not being edited is left alone.
void Tfrmcad_produto_embalagem::calcularTotal(db::RecordSet& r)
{
    if (!r.isEditing())
        return;
    const double total = VolumeEmbalagem(r.field("LARGURA").asDouble(), r.field("ALTURA").asDouble(),
                                         r.field("COMPRIMENTO").asDouble(), r.field("SOLEIRA").asDouble(), soleira_,
                                         casas_);
    // Written only when it changes, so an unchanged row is not touched needlessly. The null test
    // lets a calculated 0 reach an empty TOTAL, which the comparison alone could take for equal.
    if (r.field("TOTAL").asDouble() != total || r.field(QStringLiteral("TOTAL")).isNull())
        r.field(QStringLiteral("TOTAL")).setValue(total);
}

// Reads through trquery1, so an update this screen has not yet committed is included. A missing
// item and a null cubage both give 0.
double Tfrmcad_produto_embalagem::cubagemArmazenada()
{
    trquery1->ensureActive();
    db::Query q(*trquery1, QStringLiteral("SELECT EMPRESA, CADASTRO, DESCRICAO, CUBAGEM FROM PRODUTO "
                                          "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), produto_);
    q.open();
    return q.isEmpty() || q.field(3).isNull() ? 0.0 : q.field(3).asDouble();
}

void Tfrmcad_produto_embalagem::mostrarCubagem()
{
    // casas_ keeps the company's number of decimals even in millimetres, so the mask decides: ",0"
    // has no point and gives 0 decimals.
    const int casas = formatoCubagem_.contains(QLatin1Char('.')) ? casas_ : 0;
    edtcubagem->setText(os::formatNumber(cubagemArmazenada(), casas));
}

void Tfrmcad_produto_embalagem::screenShown()
{
    // Must come first: the queries below, the numbering and the new row's key all use produto_.
    // The caller leaves the item's code in NumeroDocumento before showing the screen.
    produto_ = NumeroDocumento;
    if (edtproduto->text().trimmed().isEmpty())
        edtproduto->setText(QString::number(produto_));
    if (edtdescricao_produto->text().isEmpty()) {
        trquery1->ensureActive();
        db::Query q(*trquery1, QStringLiteral("SELECT DESCRICAO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), produto_);
        q.open();
        if (!q.isEmpty())
            edtdescricao_produto->setText(q.field(0).asString().trimmed());
    }
    dbgembalagem->reabrir([this](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("PRODUTO"), produto_);
    });
    mostrarCubagem();
    // The screen opens ready for typing. If nothing is entered, linhaIntocada marks this row as no
    // package.
    dbgembalagem->novaLinha();
    dbgembalagem->setFocus();
}

bool Tfrmcad_produto_embalagem::screenMayClose()
{
    // "Sim" stores the package as leaving its row does; nothing else waits.
    return FecharComEntradaPendente(*this);
}

void Tfrmcad_produto_embalagem::screenClosing()
{
    // A package still being typed and not kept by the closing question is
    // dropped; every stored one was committed.
    dbgembalagem->cancelar();
    // The dataset is closed before its transaction ends. The rollback is skipped when no
    // transaction is active.
    dbgembalagem->dados.close();
    if (trquery1->isActive())
        trquery1->rollback();
}

/*
 * Moves the rows of PRODUTO with TIPO_PRODUTO '2' in the current company from one NCM to another.
 * Typed codes pass through sairCodigo and LerDigitada, which look them up with LerNcm; codes
 * picked in the lookup window arrive through ConsultarClassificacao and LerClassificacao. The save
 * reads both fields once more before it updates. Lookups and the update share tr_, which the
 * constructor starts, each save ends with a retaining commit or rollback, and closing rolls back.
 */
#include "fiscal_tables/ucad_produto_classificacao_fiscal.h"
#include "platform/ui/screen.h"

#include "services/erros.h"
#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "frames/protocolo_pesquisa.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "fiscal_tables/ucons_classificacao_fiscal.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/key_filter.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Both codes are compared and stored as given, so they must carry the dots: 12345678 would not
// match a row holding 1234.56.78. Nothing is committed here, so the caller must commit or roll
// back; no matching row is not an error and gives 0.
int AlterarClassificacaoFiscalProdutos(db::Transaction& tr, int empresa, const QString& atual, const QString& nova)
{
    tr.ensureActive();
    // Exactly the rows the products' NCM selects, in one statement.
    db::Query q(tr, QStringLiteral("UPDATE PRODUTO SET CLASSIFICACAO_FISCAL = :NOVA "
                                   "WHERE EMPRESA = :EMPRESA AND TIPO_PRODUTO = '2' "
                                   "AND CLASSIFICACAO_FISCAL = :ATUAL"));
    q.setString(QStringLiteral("NOVA"), nova);
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setString(QStringLiteral("ATUAL"), atual);
    return static_cast<int>(q.execute());
}

Tfrmcad_produto_classificacao_fiscal::Tfrmcad_produto_classificacao_fiscal(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcad_produto_classificacao_fiscal"), parent)
{
    setWindowTitle(QStringLiteral("Alteração da Classificação Fiscal dos Produtos..."));
    TituloTelaAtiva = windowTitle();
    // The transaction stays open as long as the screen. Read committed lets it see codes
    // registered by others meanwhile, and no-wait makes a product row locked elsewhere fail the
    // update at once instead of hanging the screen.
    tr_ = std::make_unique<db::Transaction>(dm->Interbase,
                                            db::readCommittedNoWait());
    tr_->start();

    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    // Fills two grid rows, the labels in l and the fields in l + 1, which is why the calls below
    // pass 0 and 2. The pointers come by reference because the members are assigned here.
    auto linha = [&](int l, const QString& rotuloCodigo, const QString& rotuloDescricao, QLineEdit*& codigo,
                     QToolButton*& botao, QLineEdit*& descricao) {
        grade->addWidget(new QLabel(rotuloCodigo, this), l, 0);
        grade->addWidget(new QLabel(rotuloDescricao, this), l, 2);
        codigo = new QLineEdit(this);
        // The dots are kept with the text, as the codes are stored.
        codigo->setInputMask(QStringLiteral("9999.99.99"));
        // Needed for eventFilter to see the keys and the focus changes of the field.
        codigo->installEventFilter(this);
        botao = new QToolButton(this);
        botao->setText(QStringLiteral("..."));
        // Clicking the button leaves the focus in the code field, so opening the lookup does not
        // first read, and perhaps refuse, a half-typed code.
        botao->setFocusPolicy(Qt::NoFocus);
        descricao = new QLineEdit(this);
        descricao->setReadOnly(true);
        descricao->setFocusPolicy(Qt::NoFocus);
        grade->addWidget(codigo, l + 1, 0);
        grade->addWidget(botao, l + 1, 1);
        grade->addWidget(descricao, l + 1, 2);
        // The connections outlive this call, so they capture these pointers by value.
        QLineEdit* c = codigo;
        QLineEdit* d = descricao;
        connect(botao, &QToolButton::clicked, this, [this, c, d] { ConsultarClassificacao(c, d); });
        connect(codigo, &QLineEdit::editingFinished, this, [this, c] { sairCodigo(c); });
    };
    linha(0, QStringLiteral("NCM Atual"), QStringLiteral("Descrição da Classificação Fiscal do NCM Atual"),
          edtclassificacao_fiscal_atual, btnclassificacao_fiscal_atual, edtdescricao_atual);
    linha(2, QStringLiteral("NCM Nova"), QStringLiteral("Descrição da Classificação Fiscal do NCM Nova"),
          edtclassificacao_fiscal_nova, btnclassificacao_fiscal_nova, edtdescricao_nova);
    grade->setColumnStretch(2, 1);
    layout->addLayout(grade);

    auto* botoes = new QHBoxLayout;
    btnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    botoes->addStretch();
    for (QPushButton* b : {btnGravar, btnLimpar, btnSair}) {
        // An auto-default button in a dialog would answer Enter, which here moves to the next
        // field.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    layout->addLayout(botoes);
    // A click that left a code field refused on the way stores nothing.
    connect(btnGravar, &QPushButton::clicked, this, [this] {
        if (leaveField(btnGravar))
            btnGravarClick();
    });
    connect(btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { close(); });

    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    keys().setEnterAsTab(true);
    keys().setArrowsMoveFocus(true);
    keys().setEscapeCloses(true);
    // F4 is registered once per code field, with that field as the last value, so the lookup fills
    // the field in which the key was pressed.
    keys().addAction({Qt::Key_F4, Qt::NoModifier,
                      [this] { ConsultarClassificacao(edtclassificacao_fiscal_atual, edtdescricao_atual); }, false,
                      edtclassificacao_fiscal_atual});
    keys().addAction({Qt::Key_F4, Qt::NoModifier,
                      [this] { ConsultarClassificacao(edtclassificacao_fiscal_nova, edtdescricao_nova); }, false,
                      edtclassificacao_fiscal_nova});
    for (QLineEdit* campo : {edtclassificacao_fiscal_atual, edtclassificacao_fiscal_nova})
        keys().addAction({Qt::Key_F3, Qt::NoModifier,
                          [this] {
                              AbrirFormulario(QStringLiteral("Tfrmcad_classificacao_fiscal"), this, true);
                              // The globals describe the active screen, so they are set back to
                              // this one after the other form returns.
                              TituloTelaAtiva = windowTitle();
                              TelaAtual = CodigoTelaSistema(formName());
                          },
                          false, campo});
    keys().addAction({Qt::Key_F2, Qt::NoModifier,
                      [this] {
                          AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), this, true);
                          TituloTelaAtiva = windowTitle();
                      },
                      false, nullptr});
    resize(760, 170);
}

Tfrmcad_produto_classificacao_fiscal::~Tfrmcad_produto_classificacao_fiscal()
{
    // Covers a screen destroyed without being closed; after screenClosing the isActive test finds
    // nothing left to undo.
    if (tr_ && tr_->isActive())
        tr_->rollback();
}

void Tfrmcad_produto_classificacao_fiscal::screenShown()
{
    btnLimparClick();
}

void Tfrmcad_produto_classificacao_fiscal::screenClosing()
{
    if (tr_ && tr_->isActive())
        tr_->rollback();
}

QLineEdit* Tfrmcad_produto_classificacao_fiscal::descricaoDe(QLineEdit* codigo) const
{
    // Any field other than the current NCM is taken for the new one, so pass only these two.
    return codigo == edtclassificacao_fiscal_atual ? edtdescricao_atual : edtdescricao_nova;
}

// Only text the user changed is read. setText resets the modified flag, so a code filled in from
// the lookup is not queried again when the field is left.
bool Tfrmcad_produto_classificacao_fiscal::sairCodigo(QLineEdit* codigo)
{
    if (!codigo->isModified())
        return true;
    // The leaving is seen twice (the focus and the end of the editing): the
    // code is told once.
    if (recusando_)
        return false;
    // Refused, it stays as typed (and counts as typed) until it is mended.
    if (!LerDigitada(codigo)) {
        // Set only until the event loop runs again: the second notice of the same leaving returns
        // false without another message, while a later attempt reads the code anew.
        recusando_ = true;
        QTimer::singleShot(0, this, [this] { recusando_ = false; });
        return false;
    }
    codigo->setModified(false);
    return true;
}

// An empty field is accepted with true, so the user may move about freely; btnGravarClick is where
// both codes become required.
bool Tfrmcad_produto_classificacao_fiscal::LerDigitada(QLineEdit* codigo)
{
    QLineEdit* descricao = descricaoDe(codigo);
    // Only the mask's dots: nothing was typed.
    if (ExtrairDigitos(codigo->text()).isEmpty()) {
        codigo->clear();
        descricao->clear();
        return true;
    }
    const std::optional<std::pair<QString, QString>> ncm = LerNcm(codigo->text());
    if (ncm) {
        // Shows the code as the table holds it, so the save later compares and writes the stored
        // form.
        codigo->setText(ncm->first);
        descricao->setText(ncm->second);
        return true;
    }
    const QString rotulo = codigo == edtclassificacao_fiscal_atual ? QStringLiteral("NCM Atual")
                                                                   : QStringLiteral("NCM Nova");
    // The missing description passed as std::nullopt says that the code was not found.
    return CodigoDigitadoNoCampo(codigo, descricao, rotulo, std::nullopt);
}

// The CAST gives the parameter 25 characters whatever the width of the column, and left(25) keeps
// the text within them, so an overlong text is simply not found. The description comes back in
// capitals.
std::optional<std::pair<QString, QString>> Tfrmcad_produto_classificacao_fiscal::LerNcm(const QString& texto)
{
    tr_->ensureActive();
    db::Query q(*tr_, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM CLASSIFICACAO_FISCAL "
                                     "WHERE CADASTRO = CAST(:CADASTRO AS VARCHAR(25))"));
    q.setString(QStringLiteral("CADASTRO"), texto.left(25));
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return std::make_pair(q.field(QStringLiteral("CADASTRO")).asString(),
                          q.field(QStringLiteral("DESCRICAO")).asString().toUpper());
}

bool Tfrmcad_produto_classificacao_fiscal::eventFilter(QObject* objeto, QEvent* evento)
{
    // A masked field emits no editingFinished for a half-typed code, so
    // leaving it reads the code here as well.
    // (Another window taking the focus, such as a message, leaves nothing.)
    if ((objeto == edtclassificacao_fiscal_atual || objeto == edtclassificacao_fiscal_nova) &&
        evento->type() == QEvent::FocusOut && ui::focusMovedByUser(evento))
        sairCodigo(static_cast<QLineEdit*>(objeto));
    if ((objeto == edtclassificacao_fiscal_atual || objeto == edtclassificacao_fiscal_nova) &&
        evento->type() == QEvent::KeyPress) {
        // Only digits and the dot are typed; any other printable key beeps.
        const auto* k = static_cast<QKeyEvent*>(evento);
        const QString t = k->text();
        // The mask alone would drop a letter silently. Typing "a" beeps and stops here, while Tab
        // and Enter, whose text is not printable, and combinations with Ctrl or Alt pass on.
        if (t.size() == 1 && t[0].isPrint() && !t[0].isDigit() && t[0] != QLatin1Char('.') &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QApplication::beep();
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}

// Unlike LerDigitada this refuses nothing: a code that is not found empties both fields. The
// cleared flag keeps the next leaving from reading the code again.
void Tfrmcad_produto_classificacao_fiscal::LerClassificacao(QLineEdit* codigo, QLineEdit* descricao,
                                                            const QString& texto)
{
    const std::optional<std::pair<QString, QString>> ncm = LerNcm(texto);
    codigo->setText(ncm ? ncm->first : QString());
    codigo->setModified(false);
    descricao->setText(ncm ? ncm->second : QString());
}

void Tfrmcad_produto_classificacao_fiscal::ConsultarClassificacao(QLineEdit* codigo, QLineEdit* descricao)
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    const RespostaPesquisa r = Pesquisar(pedido, [] {
        Tfrmcons_classificacao_fiscal consulta;
        ui::dialogService().execDialog(consulta);
    });
    TituloTelaAtiva = windowTitle();
    const QString escolhido = r.texto.trimmed();
    // An empty answer leaves the field as it was. Ten characters is the full mask, 9999.99.99:
    // eight digits and two dots.
    if (!escolhido.isEmpty() && escolhido.size() <= 10)
        LerClassificacao(codigo, descricao, r.texto);
    codigo->setFocus();
}

// Also runs when the screen is shown and after a save, so each change starts from empty fields at
// the current NCM.
void Tfrmcad_produto_classificacao_fiscal::btnLimparClick()
{
    for (QLineEdit* e : {edtclassificacao_fiscal_atual, edtdescricao_atual, edtclassificacao_fiscal_nova,
                         edtdescricao_nova})
        e->clear();
    edtclassificacao_fiscal_atual->setFocus();
}

void Tfrmcad_produto_classificacao_fiscal::btnGravarClick()
{
    // The codes are read again at the save: only registered codes are
    // written; one typed that is not is refused in its field.
    for (QLineEdit* codigo : {edtclassificacao_fiscal_atual, edtclassificacao_fiscal_nova}) {
        if (!LerDigitada(codigo))
            return;
        // LerDigitada is called directly here, without sairCodigo, so the flag has to be reset
        // here too.
        codigo->setModified(false);
    }
    const QString atual = edtclassificacao_fiscal_atual->text();
    const QString nova = edtclassificacao_fiscal_nova->text();
    // An empty masked field still returns its dots, "..", so emptiness is tested on the digits
    // alone. CampoTextoObrigatorio answers true when the value is missing.
    if (CampoTextoObrigatorio(ExtrairDigitos(atual), QStringLiteral("NCM Atual"))) {
        edtclassificacao_fiscal_atual->setFocus();
        return;
    }
    if (CampoTextoObrigatorio(ExtrairDigitos(nova), QStringLiteral("NCM Nova"))) {
        edtclassificacao_fiscal_nova->setFocus();
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas Realmente Alterar o Código NCM dos Produtos p/ ") + nova +
                   QStringLiteral(" ?")))
        return;
    int alterados = 0;
    try {
        alterados = AlterarClassificacaoFiscalProdutos(*tr_, EmpresaAtual, atual, nova);
        // Retaining keeps tr_ active, so the next code can be read and saved without starting it
        // again.
        tr_->commitRetaining();
    } catch (const std::exception& e) {
        // Undone before the error is reported, so no product row stays changed or locked. Both
        // codes remain in their fields for another try.
        tr_->rollbackRetaining();
        TraduzirErroBanco(e);
        return;
    }
    // Logged after the commit, so a failed update leaves no entry. These globals must be filled
    // before GravarLogSistemaAtual, which takes no arguments.
    ReferenciaLog = QStringLiteral("NCM Antiga: ") + atual + QStringLiteral(" NCM Nova: ") + nova;
    ObservacaoLog.clear();
    StatusLog = QStringLiteral("Alteração");
    GravarLogSistemaAtual();
    if (alterados > 0) {
        MensagemAtencao(QString::number(alterados) +
                        (alterados == 1 ? QStringLiteral(" Produto Alterado p/ o NCM ")
                                        : QStringLiteral(" Produtos Alterados p/ o NCM ")) +
                        nova + QStringLiteral("."));
    } else {
        MensagemAtencao(QStringLiteral("Nenhum Produto com o NCM ") + atual +
                        QStringLiteral(" foi Encontrado. Nada foi Alterado."));
    }
    btnLimparClick();
}

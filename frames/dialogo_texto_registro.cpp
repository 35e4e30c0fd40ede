/*
 * Edits one text column of one row, with its own transaction, dataset and bound controls. The
 * constructor builds the SQL from the declaration and lays out the window without opening the row.
 * screenShown opens it under the key that codigo_ gives at that moment and puts it in edit state;
 * gravar posts, commits and accepts. screenClosing drops an edit still pending and rolls back a
 * transaction still active, so the commit has to come before the dialog closes.
 */
#include "frames/dialogo_texto_registro.h"
#include "platform/ui/screen.h"

#include "frames/maiusculas_digitadas.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Entering the text puts the caret after it.
class CursorNoFimTexto : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::FocusIn)
            if (auto* texto = qobject_cast<QPlainTextEdit*>(objeto))
                texto->moveCursor(QTextCursor::End);
        return false;
    }
};

} // namespace

void CursorNoFimAoEntrar(QPlainTextEdit* texto)
{
    // The text field is the filter's parent, so the filter is deleted with it.
    texto->installEventFilter(new CursorNoFimTexto(texto));
}

// The base reads nomeFormulario before declaracao is moved into decl_; the body must use decl_,
// since the parameter has been emptied by then.
DialogoTextoRegistro::DialogoTextoRegistro(DeclaracaoTextoRegistro declaracao, std::function<int()> codigo,
                                           QWidget* parent)
    : ui::Screen(declaracao.nomeFormulario, parent), decl_(std::move(declaracao)), codigo_(std::move(codigo))
{
    setWindowTitle(decl_.titulo);
    TituloTelaAtiva = windowTitle();
    transacao = std::make_unique<db::Transaction>(dm->Interbase, ParametrosTransacaoTela());
    transacao->start();
    // One pattern gives both conditions. With a key column CODIGO the select gets EMPRESA =
    // :EMPRESA AND CODIGO = :CODIGO, and the update and refresh get EMPRESA = :OLD_EMPRESA AND
    // CODIGO = :OLD_CODIGO.
    const QString chave = QStringLiteral("EMPRESA = :%1 AND %2 = :%3");
    QStringList colunas{QStringLiteral("EMPRESA"), decl_.colunaChave};
    if (!decl_.colunaNome.isEmpty())
        colunas << decl_.colunaNome;
    colunas << decl_.colunaTexto;
    // Table and column names are the program's own.
    registro = std::make_unique<db::EditableDataset>(
        *transacao, QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(colunas.join(QStringLiteral(", ")), decl_.tabela) +
                        chave.arg(QStringLiteral("EMPRESA"), decl_.colunaChave, decl_.colunaChave));
    const QString chaveAntiga = chave.arg(QStringLiteral("OLD_EMPRESA"), decl_.colunaChave,
                                          QStringLiteral("OLD_") + decl_.colunaChave);
    // Both %2 marks take the text column, so it alone is set: a column OBS gives SET OBS = :OBS.
    registro->setModifySql(QStringLiteral("UPDATE %1 SET %2 = :%2 WHERE ").arg(decl_.tabela, decl_.colunaTexto) +
                           chaveAntiga);
    // Another station changing the text meanwhile is a conflict; a change of
    // any other column of the row is not.
    registro->setRefreshSql(QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(decl_.colunaTexto, decl_.tabela) +
                            chaveAntiga);
    fonte = new ui::DataSource(registro.get(), this);

    auto* raiz = new QVBoxLayout(this);
    if (!decl_.colunaNome.isEmpty()) {
        raiz->addWidget(new QLabel(decl_.rotuloNome, this));
        edtnome = new ui::DataLineEdit(this);
        edtnome->setObjectName(QStringLiteral("edtnome"));
        edtnome->bind(fonte, decl_.colunaNome);
        edtnome->setEnabled(false);
        raiz->addWidget(edtnome);
    }
    auto* grupo = new QGroupBox(decl_.tituloGrupo, this);
    auto* layoutGrupo = new QVBoxLayout(grupo);
    memo = new ui::DataMemo(grupo);
    memo->setObjectName(decl_.nomeCampoTexto);
    if (decl_.caixaAlta)
        memo->setCharCase(ui::CharCase::Upper);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->bind(fonte, decl_.colunaTexto);
    MaiusculasDigitadas::instalar(memo);
    CursorNoFimAoEntrar(memo);
    layoutGrupo->addWidget(memo);
    raiz->addWidget(grupo, 1);
    auto* botoes = new QHBoxLayout;
    btnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    botoes->addStretch();
    for (QPushButton* b : {btnGravar, btnSair}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { gravar(); }, btnGravar, Qt::Key_F10, true, true});
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    // The main Enter key and the keypad one both leave the memo; this only moves the focus to the
    // button and stores nothing by itself.
    if (decl_.enterSai)
        for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
            keys().addAction({tecla, Qt::NoModifier, [this] { btnGravar->setFocus(Qt::TabFocusReason); }, false,
                              memo});
    resize(decl_.tamanho);
}

// registro is declared after transacao and so is destroyed before it; a pending edit is cancelled
// while both still exist.
DialogoTextoRegistro::~DialogoTextoRegistro()
{
    if (registro && registro->isEditing())
        registro->cancel();
}

void DialogoTextoRegistro::screenShown()
{
    registro->close();
    // The transaction begun in the constructor may have been ended since by gravar or
    // screenClosing.
    transacao->ensureActive();
    registro->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    registro->setInt(decl_.colunaChave, codigo_());
    registro->open();
    if (!registro->isEmpty())
        registro->edit();
    memo->setFocus();
}

void DialogoTextoRegistro::gravar()
{
    // A row not stored yet has nowhere to keep the text.
    if (registro->isEmpty()) {
        // With no warning declared the dialog closes as if left unanswered; with one it stays
        // open.
        if (decl_.mensagemSemRegistro.isEmpty())
            reject();
        else
            MensagemAtencao(decl_.mensagemSemRegistro);
        return;
    }
    // The order matters: the controls' contents first, then post, then commit. accept comes last,
    // so an exception from post or commit leaves the dialog open.
    fonte->storeAll();
    if (!registro->isEditing())
        registro->edit();
    registro->post();
    transacao->commit();
    accept();
}

void DialogoTextoRegistro::screenClosing()
{
    if (registro->isEditing())
        registro->cancel();
    registro->close();
    // After gravar the transaction is already committed, so the rollback concerns the other ways
    // out.
    if (transacao->isActive())
        transacao->rollback();
}

/*
 * Runs a registration screen over one table from a declaration: it builds the SQL, keeps one row
 * open in query1 and binds the controls to it. Leaving the code field, stepping and looking up
 * lead to reabrir() or novaLinha(), which replace that row. ModoCadastro tells what the row is: 0
 * a stored or blank row, 1 a new row whose number may still be drawn again, 2 a new row with a
 * chosen code. codigoAoEntrar_ and modoAoEntrar_ hold the state to compare against. Replacing a
 * row drops its edits, so deixarLinha() has to come first.
 */
#include "frames/cadastro_base.h"

#include <QRegularExpression>

#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "frames/ponto_salvamento.h"
#include "services/funcoes_arquivo.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/numeracao.h"
#include "frames/protocolo_pesquisa.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "frames/uselecao_cadastro_novo.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Names from the declaration go into SQL text, so they pass through here; values are bound as
// parameters instead.
QString q(const QString& nome)
{
    return db::Database::quoteIdentifier(nome);
}

// The button takes no focus, so a click leaves the caret in the field; the actions tied to a
// field, and the selection made after a lookup, rely on where the focus is.
QToolButton* botaoPequeno(const QString& texto, const QString& dica, QWidget* pai)
{
    auto* b = new QToolButton(pai);
    b->setText(texto);
    b->setToolTip(dica);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

const QString mensagemExcluirNaoDefinido =
    QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar");

} // namespace

// Without hooks the row is written directly. With one, the hook before, the row and the hook after
// run as one step under a savepoint, so a hook that fails does not leave the row written without
// its companion changes.
void DadosCadastro::writeRow(bool inserting, std::vector<QVariant>& values, const char* oldRow)
{
    if (!aposEscrever && !antesEscrever) {
        db::EditableDataset::writeRow(inserting, values, oldRow);
        return;
    }
    PontoSalvamento passo(transaction(), "CADASTRO_LINHA");
    ExecutarPasso(passo, [&] {
        if (antesEscrever)
            antesEscrever(inserting);
        db::EditableDataset::writeRow(inserting, values, oldRow);
        if (aposEscrever)
            aposEscrever(inserting);
    });
}

// Order matters here: the transaction, dataset and data source come first because the controls
// bind to them, and the buttons exist before the actions that take them. The parent's row is laid
// above the code's row.
TfrmCadastroBase::TfrmCadastroBase(const QString& nomeFormulario, const QString& titulo,
                                   DeclaracaoCadastro declaracao, QWidget* parent)
    : ui::Screen(nomeFormulario, parent), decl_(std::move(declaracao)), titulo_(titulo)
{
    setWindowTitle(titulo);
    TituloTelaAtiva = titulo;
    setChecksAccess(decl_.verificaAcesso);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    // The row is edited in a transaction of the screen's own; lookups of other tables go through
    // trgeral() instead, so undoing an edit does not touch them.
    trquery1 = std::make_unique<db::Transaction>(dm->Interbase, db::readCommittedNoWait());
    query1 = std::make_unique<DadosCadastro>(*trquery1);
    dsquery = new ui::DataSource(query1.get(), this);

    auto* raiz = new QVBoxLayout(this);
    if (temPai())
        montarPai(raiz);
    auto* linhaCodigo = new QHBoxLayout;
    linhaCodigo_ = linhaCodigo;
    lbCadastro = new QLabel(QStringLiteral("Cadastro"), this);
    edtCadastro = new ui::DataLineEdit(this);
    edtCadastro->setObjectName(QStringLiteral("edtCadastro"));
    edtCadastro->setCharCase(decl_.codigoMaiusculo ? ui::CharCase::Upper : ui::CharCase::Normal);
    edtCadastro->setMaximumLength(decl_.tamanhoCodigo);
    // The mask is set after the maximum length and only where the declaration has one; from then
    // on the code is read through the mask.
    if (mascarado())
        edtCadastro->setEditMask(decl_.mascaraCodigo);
    edtCadastro->setMaximumWidth(110);
    btnConsultaCadastro = botaoPequeno(QStringLiteral("..."), QStringLiteral("Abre tela de consulta"), this);
    btnAnterior = botaoPequeno(QStringLiteral("<"), QStringLiteral("Vai para o registro anterior"), this);
    btnProcurar = botaoPequeno(QStringLiteral("?"), QStringLiteral("Abre tela de consulta"), this);
    btnProximo = botaoPequeno(QStringLiteral(">"), QStringLiteral("Vai para o próximo registro"), this);
    btnAnterior->setObjectName(QStringLiteral("btnAnterior"));
    btnProcurar->setObjectName(QStringLiteral("btnProcurar"));
    btnProximo->setObjectName(QStringLiteral("btnProximo"));
    lbCadastro->setBuddy(edtCadastro);
    linhaCodigo->addWidget(lbCadastro);
    linhaCodigo->addWidget(edtCadastro);
    linhaCodigo->addWidget(btnConsultaCadastro);
    linhaCodigo->addWidget(btnAnterior);
    linhaCodigo->addWidget(btnProcurar);
    linhaCodigo->addWidget(btnProximo);
    linhaCodigo->addStretch();
    raiz->addLayout(linhaCodigo);

    form_ = new QFormLayout;
    raiz->addLayout(form_);
    if (!decl_.rotuloDescricao.isEmpty()) {
        // The helper returns the line edit inside a small box with its "..." button, so the box,
        // its parent widget, is what goes into the form.
        edtdescricao = campoComPesquisa(decl_.descricao, btnConsultaDescricao);
        edtdescricao->setObjectName(QStringLiteral("edtdescricao"));
        form_->addRow(decl_.rotuloDescricao, edtdescricao->parentWidget());
        if (decl_.descricaoObrigatoria)
            exigirTexto(edtdescricao,
                        decl_.exigenciaDescricao.isEmpty() ? decl_.rotuloDescricao : decl_.exigenciaDescricao,
                        decl_.descricao);
    }

    raiz->addStretch();
    auto* botoes = new QHBoxLayout;
    btnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnExcluir = new QPushButton(QStringLiteral("&Excluir"), this);
    btnlimpar = new QPushButton(decl_.legendaLimpar, this);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    btnlimpar->setObjectName(QStringLiteral("btnlimpar"));
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (QPushButton* b : {btnGravar, btnExcluir, btnlimpar, btnSair}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    // "&Sair" and "&Limpar" drop what is typed (after the screen's question,
    // which settles it): a value the field refuses would otherwise be told
    // again on the way out and keep the screen.
    declareButtonRole(btnSair, ButtonRole::ClosesWindow);
    declareButtonRole(btnlimpar, ButtonRole::ClosesWindow);
    raiz->addLayout(botoes);

    edtCadastro->bind(dsquery, decl_.chave);
    // Qt emits textEdited for typing and not for setText(), so the many places that set the code
    // by program do not count as the user typing one.
    connect(edtCadastro, &QLineEdit::textEdited, this, [this] { digitouCodigo(); });
    connect(edtCadastro, &ui::DataLineEdit::left, this, [this] { saiuCodigo(); });
    edtCadastro->installEventFilter(this);

    declareAction(QStringLiteral("gravar"),
                  {[this](ui::Trigger t) { gravar(t); }, btnGravar, Qt::Key_F10, true, true, {}});
    // A screen that changes stored rows without adding or removing them gets no "excluir" action
    // at all, so its key is not declared either.
    if (decl_.somenteAlteracao)
        btnExcluir->hide();
    else
        // F6 leaves the field as the click does: a code typed loads its record,
        // which is the one deleted.
        declareAction(QStringLiteral("excluir"),
                      {[this](ui::Trigger) { excluir(); }, btnExcluir, Qt::Key_F6, true, true, {}});
    // Clearing throws the row away, so the question about typed changes comes first; limpar()
    // itself asks nothing.
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) {
                                                 if (deixarLinha())
                                                     limpar();
                                             },
                                             btnlimpar, Qt::Key_F5, true});
    // Closing goes through the window's close, where screenMayClose() asks about typed changes.
    declareAction(QStringLiteral("sair"), {[this](ui::Trigger) { close(); }, btnSair});
    // The step keys, F9 and F4 are tied to the code field. The description field declares F4 for
    // itself below, which leaves the key free for other fields.
    declareAction(QStringLiteral("anterior"),
                  {[this](ui::Trigger) { anterior(); }, btnAnterior, Qt::Key_F7, false, false, edtCadastro});
    declareAction(QStringLiteral("proximo"),
                  {[this](ui::Trigger) { proximo(); }, btnProximo, Qt::Key_F8, false, false, edtCadastro});
    declareAction(QStringLiteral("procurar"),
                  {[this](ui::Trigger) { procurar(); }, btnProcurar, Qt::Key_F9, false, false, edtCadastro});
    declareAction(QStringLiteral("pesquisar"),
                  {[this](ui::Trigger) { pesquisar(); }, btnConsultaCadastro, Qt::Key_F4, false, false, edtCadastro});
    if (edtdescricao)
        declareAction(QStringLiteral("pesquisar_descricao"), {[this](ui::Trigger) { pesquisar(); },
                                                              btnConsultaDescricao, Qt::Key_F4, false, false,
                                                              edtdescricao});
    if (decl_.topicoAjuda > 0)
        declareAction(QStringLiteral("ajuda"),
                      {[topico = decl_.topicoAjuda](ui::Trigger) { AbrirTopicoAjuda(topico); }, nullptr, Qt::Key_F1});
    if (decl_.teclaHistoricoCliente)
        declareAction(QStringLiteral("historico_cliente"), {[this](ui::Trigger) {
                                                                 RestaurarTelaAtiva restaurar{windowTitle()};
                                                                 AbrirFormulario(
                                                                     QStringLiteral("Tfrmcons_historico_cliente"),
                                                                     nullptr, true);
                                                             },
                                                             nullptr, Qt::Key_F2});

    // Reference names are not columns of the row, so they are read again when a row is loaded.
    connect(dsquery, &ui::DataSource::rowLoaded, this, [this] { mostrarDescricoesReferencias(); });

    // When the declaration lists no columns, they must be read from the database, and montar()
    // waits until the screen is shown.
    if (!decl_.tabela.isEmpty() && decl_.campos.isEmpty() == false)
        montar();
}

TfrmCadastroBase::~TfrmCadastroBase()
{
    // The fields die after the datasets: a field that had the focus must not
    // run its leave rules on them while it is being deleted.
    for (QObject* filho : findChildren<QObject*>())
        QObject::disconnect(filho, nullptr, this, nullptr);
    // The data source is cut from the dataset before the members are destroyed, so no control
    // reads a row that is gone.
    if (dsquery)
        dsquery->setDataSet(nullptr);
}

// Builds the four statements from the declaration and opens the dataset empty. For a table T per
// company with the code CODIGO and the field DESCRICAO, quoting aside, the update is UPDATE T SET
// DESCRICAO = :DESCRICAO WHERE EMPRESA = :OLD_EMPRESA AND CODIGO = :OLD_CODIGO. It runs once; a
// second call returns at the flag.
void TfrmCadastroBase::montar()
{
    if (montado_)
        return;
    montado_ = true;
    QStringList campos = decl_.campos;
    if (campos.isEmpty()) {
        for (const db::ColumnInfo& c : dm->Interbase.columns(decl_.tabela))
            campos << c.name.trimmed();
    }
    // The key columns are taken out here and put back in front by colunasChave(), so a list that
    // names them, such as one read from the table, does not give a column twice in the INSERT.
    campos.removeAll(QStringLiteral("EMPRESA"));
    campos.removeAll(decl_.chave);
    campos.removeAll(decl_.colunaPai);
    campos.removeAll(decl_.colunaEscopo);
    for (const QString& c : decl_.camposLeitura)
        campos.removeAll(c);

    const QStringList chave = colunasChave();
    QStringList todos = chave + campos;
    QStringList colunas, valores, condicao, condicaoAntiga;
    for (const QString& c : todos) {
        colunas << q(c);
        valores << QLatin1Char(':') + c;
    }
    for (const QString& c : chave) {
        condicao << QStringLiteral("%1 = :%2").arg(q(c), c);
        condicaoAntiga << QStringLiteral("%1 = :OLD_%2").arg(q(c), c);
    }
    const QString tabela = q(decl_.tabela);
    // Read-only columns join the SELECT and stay out of the INSERT and UPDATE built here, which
    // suits values the database works out itself.
    QStringList lidas = colunas;
    for (const QString& c : decl_.camposLeitura)
        lidas << q(c);
    query1->setSelectSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                             .arg(lidas.join(QStringLiteral(", ")), tabela, condicao.join(QStringLiteral(" AND "))));
    if (!decl_.somenteAlteracao)
        query1->setInsertSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(tabela, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    // Columns meant for inclusion are written with the new row and left out of later updates.
    QStringList alterados = campos;
    for (const QString& c : decl_.camposSomenteInclusao)
        alterados.removeAll(c);
    definirColunasGravadas(alterados);
    if (!decl_.somenteAlteracao)
        query1->setDeleteSql(
            QStringLiteral("DELETE FROM %1 WHERE %2").arg(tabela, condicaoAntiga.join(QStringLiteral(" AND "))));
    // The company and the scope are filled in first, then the declared defaults, then
    // valoresPadrao(), so the screen's own rule has the last word over a declared default.
    query1->onNewRecord = [this](db::RecordSet& r) {
        if (decl_.porEmpresa)
            r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        if (temEscopo())
            r.field(decl_.colunaEscopo).setValue(escopo());
        for (auto it = decl_.padroes.cbegin(); it != decl_.padroes.cend(); ++it)
            r.field(it.key()).setValue(it.value());
        valoresPadrao(r);
    };
    // Open with no row until a code is set.
    reabrir(QVariant());
}

// The one place that decides what identifies a row: company, parent and scope where they apply,
// then the code. The SELECT, UPDATE, DELETE and existeCodigo() build on it, so a part added here
// must also be bound in reabrir() and existeCodigo().
QStringList TfrmCadastroBase::colunasChave() const
{
    QStringList chave;
    if (decl_.porEmpresa)
        chave << QStringLiteral("EMPRESA");
    if (temPai())
        chave << decl_.colunaPai;
    if (temEscopo())
        chave << decl_.colunaEscopo;
    chave << decl_.chave;
    return chave;
}

// Builds the UPDATE for a given set of columns. The row is found through the :OLD_ parameters,
// apart from the new values. With no column to write the statement is left empty, since UPDATE
// with an empty SET is no SQL.
void TfrmCadastroBase::definirColunasGravadas(const QStringList& campos)
{
    QStringList atribuicoes, condicaoAntiga;
    for (const QString& c : campos)
        atribuicoes << QStringLiteral("%1 = :%2").arg(q(c), c);
    for (const QString& c : colunasChave())
        condicaoAntiga << QStringLiteral("%1 = :OLD_%2").arg(q(c), c);
    query1->setModifySql(atribuicoes.isEmpty()
                             ? QString()
                             : QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                   .arg(q(decl_.tabela), atribuicoes.join(QStringLiteral(", ")),
                                        condicaoAntiga.join(QStringLiteral(" AND "))));
}

// ---- Codes -----------------------------------------------------------------

QString TfrmCadastroBase::textoCodigo() const
{
    const ui::EditMask& mascara = edtCadastro->editMask();
    if (mascara.isEmpty())
        return edtCadastro->text().trimmed();
    // Only the mask's punctuation shown: nothing was typed.
    const QString digitado = edtCadastro->valueText();
    // The field's text is compared with what the mask gives for an empty text, so punctuation
    // alone counts as no code and the answer is an empty string.
    if (digitado.trimmed() == mascara.toStored(mascara.toEditText(QString())).trimmed())
        return {};
    return digitado.trimmed();
}

// The leading zero turns an empty field into 0 without a separate case: "" reads as "0" and "12"
// as "012", which is 12. Letters, a minus sign or a number beyond int make the conversion fail,
// and the answer is 0 as well.
int TfrmCadastroBase::codigoDigitado() const
{
    bool ok = false;
    const int v = (QStringLiteral("0") + textoCodigo()).toInt(&ok);
    return ok ? v : 0;
}

// Gives the code in the type the key column uses: the masked text with its blanks, an int, or
// trimmed text in upper case where the declaration wants it. With a mask the argument is ignored,
// so the field itself must hold the code to be read.
QVariant TfrmCadastroBase::codigoDoTexto(const QString& texto) const
{
    // A masked code is read from the field, every position in place.
    if (mascarado())
        return edtCadastro->valueText();
    if (inteiro()) {
        bool ok = false;
        const int v = (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
        return ok ? v : 0;
    }
    return decl_.codigoMaiusculo ? texto.trimmed().toUpper() : texto.trimmed();
}

// Identifies the shown record for the screen's recordShown() and recordStored(). A new row has no
// identity yet and gives null; under a parent the pair of parent and code is needed, because code
// 1 may exist under several parents.
QVariant TfrmCadastroBase::chaveDoRegistro() const
{
    const QVariant codigo = query1->state() == db::DatasetState::Insert ? QVariant() : codigoDaLinha();
    return codigo.isNull() || !temPai() ? codigo : QVariant(QVariantList{pai_, codigo});
}

// Comes after the row is in place, because the key is taken from the dataset and
// registroCarregado() is where a screen loads what belongs to the row.
void TfrmCadastroBase::mostrouRegistro()
{
    recordShown(chaveDoRegistro());
    registroCarregado();
}

// A row being inserted is read even if the dataset has no stored row, so emptiness counts in
// browse state alone. Text is trimmed so that the blanks padding a fixed-length column do not make
// equal codes differ.
QVariant TfrmCadastroBase::codigoDaLinha() const
{
    if (!query1->isActive() || (query1->state() == db::DatasetState::Browse && query1->isEmpty()))
        return {};
    const db::Field f = query1->field(decl_.chave);
    if (f.isNull())
        return {};
    return inteiro() ? QVariant(f.asInt()) : QVariant(f.asString().trimmed());
}

bool TfrmCadastroBase::codigoVazio() const
{
    // The field and the row agree once the field was left; both are asked so
    // that a row is never stored under a code the user did not see.
    const QVariant c = codigoDaLinha();
    if (textoCodigo().isEmpty() || !c.isValid() || c.toString().trimmed().isEmpty())
        return true;
    const QString texto = c.toString();
    // The stored form of an empty masked code still holds punctuation, so a code without a single
    // letter or digit counts as empty.
    if (mascarado() && std::none_of(texto.cbegin(), texto.cend(), [](QChar ch) { return ch.isLetterOrNumber(); }))
        return true;
    // A numbered code of 0 means "none" unless the declaration makes 0 a real code.
    return inteiro() && c.toInt() == 0 && !decl_.codigoZeroValido;
}

// Helper queries share the row's transaction, so they see what this screen has written and not yet
// committed. ensureActive() matters because a rollback may have ended it.
db::Transaction& TfrmCadastroBase::trauxiliar()
{
    trquery1->ensureActive();
    return *trquery1;
}

// The rows a code is drawn among: the company's (or every company's, for
// a code that runs over them), the parent's and the scope's.
QString TfrmCadastroBase::condicaoNumeracao(bool daEmpresa) const
{
    // Builds the condition whose parameters vincularNumeracao() fills; the two must be called with
    // the same daEmpresa. Without company, parent or scope it returns an empty text, not a bare
    // WHERE.
    QStringList c;
    if (daEmpresa)
        c << QStringLiteral("EMPRESA = :EMPRESA");
    if (temPai())
        c << QStringLiteral("%1 = :PAI").arg(q(decl_.colunaPai));
    if (temEscopo())
        c << QStringLiteral("%1 = :ESCOPO").arg(q(decl_.colunaEscopo));
    return c.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.join(QStringLiteral(" AND "));
}

void TfrmCadastroBase::vincularNumeracao(db::Query& consulta, bool daEmpresa) const
{
    if (daEmpresa)
        consulta.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    if (temPai())
        consulta.setInt(QStringLiteral("PAI"), pai_.toInt());
    if (temEscopo())
        consulta.setValue(QStringLiteral("ESCOPO"), escopo());
}

// Highest code plus one: 1 for an empty table, 10 after 1, 2 and 9, so gaps are not filled. Text
// codes, and a parent not yet chosen, give 0, meaning there is no next code. It reserves nothing:
// another station can get the same number, which postarNovo() deals with.
int TfrmCadastroBase::ProximoCodigoCadastro()
{
    if (!inteiro())
        return 0;
    if (temPai() && pai_.toInt() < 1)
        return 0;
    const bool daEmpresa = decl_.porEmpresa && !decl_.proximoCodigoTodasEmpresas;
    db::Query qrauxiliar(trauxiliar(), QStringLiteral("SELECT MAX(%1) FROM %2").arg(q(decl_.chave), q(decl_.tabela)) +
                                           condicaoNumeracao(daEmpresa));
    vincularNumeracao(qrauxiliar, daEmpresa);
    qrauxiliar.open();
    const db::Field f = qrauxiliar.field(0);
    // Products and materials never take the documents' free item code.
    const int menor = decl_.tabela == QLatin1String("PRODUTO") ? CodigoItemLivre + 1 : 1;
    return std::max(f.isNull() ? 1 : f.asInt() + 1, menor);
}

// Replaces the open row by the one with this code. Pending edits are cancelled without a question,
// so callers settle them first. The key parameters are those of colunasChave() and have to be set
// before the open. A missing row leaves the dataset open and empty, which existe() then tells; a
// null code matches nothing.
void TfrmCadastroBase::reabrir(const QVariant& codigo)
{
    ui::LoadingGuard guarda(*dsquery);
    if (query1->isEditing())
        query1->cancel();
    query1->close();
    trquery1->ensureActive();
    if (decl_.porEmpresa)
        query1->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    if (temPai())
        query1->setValue(decl_.colunaPai, pai_);
    if (temEscopo())
        query1->setValue(decl_.colunaEscopo, escopo());
    query1->setValue(decl_.chave, codigo);
    query1->open();
}

// True also while the stored row is being edited, unlike existe(), which answers in browse state
// and so serves right after reabrir(), before edit() is called.
bool TfrmCadastroBase::registroExistente() const
{
    return query1->isActive() && !query1->isEmpty() && query1->state() != db::DatasetState::Insert;
}

bool TfrmCadastroBase::existe() const
{
    return query1->isActive() && !query1->isEmpty() && query1->state() == db::DatasetState::Browse;
}

// Puts a new row in place of the shown one, dropping its edits. An invalid code, or an empty one
// where codes are numbers, is stored as null and not as 0. The mode is set before
// mostrouRegistro(), since what the screen loads there may depend on it.
void TfrmCadastroBase::novaLinha(int modo, const QVariant& codigo)
{
    {
        ui::LoadingGuard guarda(*dsquery);
        if (query1->isEditing())
            query1->cancel();
        query1->append();
        query1->field(decl_.chave).setValue(codigo.isValid() && !(inteiro() && codigo.toString().isEmpty())
                                                ? codigo
                                                : QVariant());
        // A parent below 1 is no parent: the column stays null, so the required-field check
        // catches it when saving.
        if (temPai())
            query1->field(decl_.colunaPai).setValue(pai_.toInt() >= 1 ? pai_ : QVariant());
    }
    ModoCadastro = modo;
    dsquery->reload();
    if (temPai())
        edtpai->setDescriptionText(descricaoReferencia(*campoPai_, pai_));
    mostrouRegistro();
    // Taken last, after the defaults and after registroCarregado(), so values the screen filled in
    // by itself do not count as typed in linhaNovaDigitada().
    linhaInicial_ = valoresForaDoCodigo();
}

// The code is left out by name, because choosing another code for a new row is not a change of its
// content.
QVariantList TfrmCadastroBase::valoresForaDoCodigo() const
{
    QVariantList valores;
    for (int i = 0; i < query1->fieldCount(); ++i)
        if (query1->fieldDef(i).name.compare(decl_.chave, Qt::CaseInsensitive) != 0)
            valores << query1->field(i).value();
    return valores;
}

bool EntradaPendente(const QWidget& tela)
{
    // The search is by interface, since grids and item editors of different classes can hold
    // input. Child dialogs are found by findChildren too; the window comparison leaves them out.
    for (const QWidget* parte : tela.findChildren<QWidget*>())
        if (const auto* pendente = dynamic_cast<const ui::InputSettler*>(parte);
            pendente && parte->window() == tela.window() && pendente->hasInput())
            return true;
    return false;
}

// Stores pending entries one by one and stops at the first refusal; entries before it are already
// stored then. With somenteGrades the item editors are passed over and keep their typing.
bool GravarEntradasPendentes(QWidget& tela, bool somenteGrades)
{
    for (QWidget* parte : tela.findChildren<QWidget*>()) {
        auto* pendente = dynamic_cast<ui::InputSettler*>(parte);
        if (!pendente || parte->window() != tela.window() || (somenteGrades && !qobject_cast<GradeDetalhe*>(parte)))
            continue;
        if (!pendente->settleInput())
            return false;
    }
    return true;
}

// With nothing typed the answer is true without a question. Otherwise the save counts as done when
// it succeeded and nothing typed is left afterwards.
bool DeixarDigitacao(const std::function<bool()>& digitado, const std::function<bool()>& gravar, bool fechando)
{
    if (!digitado())
        return true;
    // A refused save may already have stored part of what was typed (an
    // item's row goes first): the refusal keeps the screen all the same.
    return SairComAlteracoes([&] { return gravar() && !digitado(); }, fechando);
}

bool FecharComEntradaPendente(QWidget& tela)
{
    return DeixarDigitacao([&tela] { return EntradaPendente(tela); }, [&tela] { return GravarEntradasPendentes(tela); },
                           true);
}

bool TfrmCadastroBase::alteracoesDigitadas() const
{
    // A code typed to go to another row is no change of the row; an item
    // typed in a grid or an item editor of the screen is one.
    return (query1->isActive() && query1->isEditing() && dsquery->userTypedBesides(edtCadastro)) ||
           EntradaPendente(*this);
}

// The gate before another row, a blank row or closing: true means the shown row may go. The
// screen's own veto, podeDeixarRegistro(), comes before the question, so the user is not asked
// about a row that has to stay.
bool TfrmCadastroBase::deixarLinha(bool fechando)
{
    if (!podeDeixarRegistro())
        return false;
    // The screen's save as its button runs it: the field being typed in is
    // left first, and a refusal stores nothing.
    return DeixarDigitacao([this] { return alteracoesDigitadas(); },
                           [this] {
                               // The result comes back through a member because an action returns
                               // nothing. It is emptied first, so that a result of an earlier save
                               // is not taken for this one's.
                               gravacaoConcluida_.reset();
                               runAction(QStringLiteral("gravar"), ui::Trigger::Button);
                               // Unset: the save did not start; what is left
                               // typed decides.
                               return gravacaoConcluida_.value_or(true);
                           },
                           fechando);
}

// For a screen with a save of its own: it is declared under the name "gravar", which deixarLinha()
// runs, and its result goes where deixarLinha() looks. A function that answered true without
// saving would let the row go.
void TfrmCadastroBase::declararGravacao(std::function<bool(ui::Trigger)> gravar)
{
    declareAction(QStringLiteral("gravar"),
                  {[this, gravar = std::move(gravar)](ui::Trigger t) { gravacaoConcluida_ = gravar(t); }, nullptr});
}

bool DeixarPorOutroCodigo(ui::DataLineEdit& campo, const QVariant& proprio, const std::function<bool()>& deixar)
{
    // Leaving the field already handed the other code to the record's column.
    const QString outro = campo.text();
    // The record gets its own code back before the question, so a save chosen there stores the row
    // under that code and not under the one just typed. When the row may go, the typed code
    // returns to the field for the caller to load.
    if (campo.field().isValid()) {
        ui::LoadingGuard guarda(*campo.dataSource());
        campo.field().setValue(proprio);
    }
    campo.load();
    if (!deixar())
        return false;
    campo.setText(outro);
    return true;
}

// Restores the mode as well: the first key typed in the code set it to 0, and a new row saved from
// the question needs its mode 1 or 2 back.
bool TfrmCadastroBase::deixarPorOutroCodigo()
{
    ModoCadastro = modoAoEntrar_;
    const QString outro = edtCadastro->text();
    // A masked code can be read from the field alone, so the earlier text is put there for a
    // moment, read, and replaced by the typed one.
    edtCadastro->setText(codigoAoEntrar_);
    const QVariant proprio = textoCodigo().isEmpty() ? QVariant() : codigoDoTexto(textoCodigo());
    edtCadastro->setText(outro);
    return DeixarPorOutroCodigo(*edtCadastro, proprio, [this] { return deixarLinha(); });
}

// Both tests are needed: something was typed, and the values still differ from those the row began
// with. Text typed and erased again leaves nothing to protect.
bool TfrmCadastroBase::linhaNovaDigitada() const
{
    return query1->state() == db::DatasetState::Insert && dsquery->userTyped() &&
           valoresForaDoCodigo() != linhaInicial_;
}

void TfrmCadastroBase::selecionarCodigo()
{
    edtCadastro->selectAll();
}

// ---- Actions -----------------------------------------------------------------

void TfrmCadastroBase::limpar()
{
    // Runs the screen's hooks around the change of row: aoLimpar() while the old row is still
    // there, depoisDeLimpar() with the new one in place. Nothing is asked here about typed
    // changes.
    aoLimpar();
    limparLinha();
    depoisDeLimpar();
}

void TfrmCadastroBase::limparLinha()
{
    if (temPai()) {
        limparComPai();
        return;
    }
    // A screen that shows its last row on "&Limpar" does so whether or not it
    // may insert: a blank row there would be saved as a further row.
    if (decl_.somenteAlteracao || decl_.limparCarregaUltimo) {
        // The last row is shown in mode 0, open for editing. With an empty table, or a row that
        // vanished between the two reads, a blank row takes its place.
        const QVariant ultimo = decl_.limparCarregaUltimo ? ultimoCodigo() : QVariant();
        if (ultimo.isValid())
            reabrir(ultimo);
        if (ultimo.isValid() && existe()) {
            ModoCadastro = 0;
            query1->edit();
            dsquery->reload();
            mostrouRegistro();
        } else {
            linhaVazia();
        }
        // The code shown becomes the one to compare against, or leaving the field untouched would
        // look like a change of code.
        codigoAoEntrar_ = edtCadastro->text();
        modoAoEntrar_ = ModoCadastro;
        if (isVisible())
            edtCadastro->setFocus(Qt::OtherFocusReason);
        selecionarCodigo();
        return;
    }
    // A numbered screen proposes the next code in mode 1, so gravar() draws the number again; a
    // text code starts empty and waits to be typed.
    novaLinha(1, inteiro() ? QVariant(ProximoCodigoCadastro()) : QVariant());
    // The new row is what leaving the code untouched keeps, whether or not
    // the window was active when the code field took the focus.
    codigoAoEntrar_ = edtCadastro->text();
    modoAoEntrar_ = ModoCadastro;
    if (isVisible())
        edtCadastro->setFocus(Qt::OtherFocusReason);
    selecionarCodigo();
}

// Notes the text and the mode that saiuCodigo() compares with on leaving. Under a parent, entering
// the code has rules of its own.
void TfrmCadastroBase::entrouCodigo()
{
    if (temPai()) {
        entrouCodigoComPai();
        return;
    }
    codigoAoEntrar_ = edtCadastro->text();
    digitou_ = false;
    if (decl_.somenteAlteracao) {
        modoAoEntrar_ = ModoCadastro;
        selecionarCodigo();
        return;
    }
    // While the proposed number is still the next one, being in the field counts as mode 2.
    // Leaving 42 untouched sets the mode back to 1, and typing 42 again keeps 2.
    if (inteiro() && query1->state() == db::DatasetState::Insert && codigoDaLinha() == QVariant(ProximoCodigoCadastro()))
        ModoCadastro = 2;
    modoAoEntrar_ = ModoCadastro;
    selecionarCodigo();
}

// Records that a key was pressed even if the text ends up the same, which is how saiuCodigo()
// tells a number typed again from one passed by.
void TfrmCadastroBase::digitouCodigo()
{
    digitou_ = true;
    ModoCadastro = 0;
}

// Decides what the code field now asks for. The same code keeps the row and settles its mode;
// another code either goes into the new row being typed or replaces the row, after the question
// about changes. The replacement is a stored row, a new row with that code, or a new row with the
// next number.
void TfrmCadastroBase::saiuCodigo()
{
    if (decl_.somenteAlteracao) {
        saiuCodigoAlteracao();
        return;
    }
    // Passing through without changing the code keeps the row and what was
    // typed in it; a proposed code left untouched is taken when saving.
    if (edtCadastro->text().trimmed() == codigoAoEntrar_.trimmed()) {
        const bool novo = query1->state() == db::DatasetState::Insert;
        // For text codes in a row of mode 2: passing the code without typing gives it up, and the
        // row returns to mode 1 with no code.
        if (novo && !digitou_ && !inteiro() && decl_.codigoNovoModoDois && modoAoEntrar_ == 2) {
            // The proposed code is dropped; what the user typed stays.
            if (linhaNovaDigitada()) {
                codigoNaLinhaDigitada(QVariant());
                ModoCadastro = modoAoEntrar_ = 1;
                return;
            }
            novaLinha(1, QVariant());
            codigoAoEntrar_ = edtCadastro->text();
            modoAoEntrar_ = ModoCadastro;
            return;
        }
        // A stored row is mode 0 again, undoing what typing the same code did.
        if (!novo)
            ModoCadastro = 0;
        else if (digitou_)
            ModoCadastro = inteiro() || decl_.codigoNovoModoDois ? 2 : 1; // the code shown was typed again: chosen
        else if (inteiro() && modoAoEntrar_ == 2 && codigoDaLinha() == QVariant(ProximoCodigoCadastro()))
            ModoCadastro = 1;
        else
            ModoCadastro = modoAoEntrar_;
        digitou_ = false;
        return;
    }
    digitou_ = false;
    // Another code: the row shown is let go first, unless a new row the user
    // typed into only takes the code (below).
    const bool vazioSemCodigo = inteiro() && decl_.codigoZeroValido && !decl_.codigoVazioEZero && textoCodigo().isEmpty();
    // True when the row stays and takes the new code alone. The existence test uses "0" for an
    // emptied field where 0 is a code, the same value the field is given further down.
    const bool somenteCodigo = !vazioSemCodigo && linhaNovaDigitada() &&
                               !existeCodigo(codigoDoTexto(textoCodigo().isEmpty() && inteiro() && decl_.codigoZeroValido
                                                               ? QStringLiteral("0")
                                                               : textoCodigo()));
    // Keeping the row needs the screen's consent alone; giving it up needs the full question. On a
    // refusal the earlier code returns to the field, so field and row agree again.
    if (somenteCodigo ? !podeDeixarRegistro() : !deixarPorOutroCodigo()) {
        edtCadastro->setText(codigoAoEntrar_);
        return;
    }
    // Two readings of an emptied field where 0 is a code: codigoVazioEZero makes it 0 here, and
    // otherwise it stays empty and the next test opens a row with no code.
    if (inteiro() && decl_.codigoZeroValido && decl_.codigoVazioEZero && textoCodigo().isEmpty())
        edtCadastro->setText(QStringLiteral("0"));
    if (inteiro() && decl_.codigoZeroValido && textoCodigo().isEmpty()) {
        // Where 0 is a code, an emptied field is no code: the row waits for one.
        novaLinha(1, QVariant());
        codigoAoEntrar_ = edtCadastro->text();
        modoAoEntrar_ = ModoCadastro;
        return;
    }
    const QVariant digitado = codigoDoTexto(textoCodigo());
    // A new row the user typed into takes a code that finds nothing without
    // losing what was typed; only a stored record replaces it.
    if (linhaNovaDigitada() && !existeCodigo(digitado)) {
        codigoNaLinhaDigitada(digitado);
        return;
    }
    // The typed edits were settled above, so the row can be replaced now.
    reabrir(digitado);
    if (existe()) {
        ModoCadastro = 0;
        query1->edit();
        mostrouRegistro();
    } else if (!inteiro()) {
        novaLinha(decl_.codigoNovoModoDois ? 2 : 1, digitado);
    } else {
        const int c = digitado.toInt();
        const int n = ProximoCodigoCadastro();
        // With 42 as the next number, typing 50 skips numbers, so the user is asked unless the
        // declaration says otherwise: kept, the row has 50 in mode 2; not kept, 42 in mode 1. A
        // free 17 is below the next number and is taken in mode 2 without asking.
        if (c > n) {
            const bool manter = decl_.codigoAlemSemPergunta || PerguntarCadastroNovo();
            novaLinha(manter ? 2 : 1, manter ? c : n);
        } else {
            novaLinha(2, c);
        }
    }
    codigoAoEntrar_ = edtCadastro->text();
    modoAoEntrar_ = ModoCadastro;
}

// Looks for the full key in a query of its own, leaving query1 and the typed row alone; reabrir()
// would have thrown the row away to find out.
bool TfrmCadastroBase::existeCodigo(const QVariant& codigo)
{
    QStringList condicao;
    for (const QString& c : colunasChave())
        condicao << QStringLiteral("%1 = :%2").arg(q(c), c);
    db::Query qrauxiliar(trauxiliar(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                           .arg(q(decl_.tabela), condicao.join(QStringLiteral(" AND "))));
    if (decl_.porEmpresa)
        qrauxiliar.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    if (temPai())
        qrauxiliar.setValue(decl_.colunaPai, pai_);
    if (temEscopo())
        qrauxiliar.setValue(decl_.colunaEscopo, escopo());
    qrauxiliar.setValue(decl_.chave, codigo);
    qrauxiliar.open();
    return qrauxiliar.field(0).asInt() > 0;
}

// Gives a new row another code without appending it again, so typed values survive. Numbers follow
// the rule of saiuCodigo(): up to the next number they are taken as they are, beyond it the user
// may be asked and the next number used instead.
void TfrmCadastroBase::codigoNaLinhaDigitada(const QVariant& digitado)
{
    int modo = decl_.codigoNovoModoDois ? 2 : 1;
    QVariant codigo = digitado;
    if (inteiro()) {
        const int c = digitado.toInt();
        const int n = ProximoCodigoCadastro();
        const bool manter = c <= n || decl_.codigoAlemSemPergunta || PerguntarCadastroNovo();
        modo = manter ? 2 : 1;
        codigo = manter ? c : n;
    }
    {
        ui::LoadingGuard guarda(*dsquery);
        query1->field(decl_.chave).setValue(codigo);
    }
    // Only the code's control shows the change: a reload would forget that
    // the row holds typed data.
    edtCadastro->load();
    ModoCadastro = modo;
    codigoAoEntrar_ = edtCadastro->text();
    modoAoEntrar_ = ModoCadastro;
}

// Mode 0 sets this row apart from a new record: gravar() draws no number for it, and on screens of
// stored rows nothing is stored from it.
void TfrmCadastroBase::linhaVazia()
{
    novaLinha(0, QVariant());
}

QVariant TfrmCadastroBase::ultimoCodigo()
{
    // The highest code of the company (and scope): "<=" from the largest code.
    QString sql = QStringLiteral("SELECT MAX(%1) FROM %2 WHERE 1 = 1").arg(q(decl_.chave), q(decl_.tabela));
    // "1 = 1" lets each condition start with AND whichever of them apply. The parent is absent
    // because limparLinha() leaves for limparComPai() before asking for a last code.
    if (decl_.porEmpresa)
        sql += QStringLiteral(" AND EMPRESA = :EMPRESA");
    if (temEscopo())
        sql += QStringLiteral(" AND %1 = :ESCOPO").arg(q(decl_.colunaEscopo));
    db::Query qrauxiliar(trauxiliar(), sql);
    if (decl_.porEmpresa)
        qrauxiliar.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    if (temEscopo())
        qrauxiliar.setValue(QStringLiteral("ESCOPO"), escopo());
    qrauxiliar.open();
    // MAX over no rows still returns one row, holding null, so the null test is what detects an
    // empty table.
    if (qrauxiliar.isEmpty() || qrauxiliar.field(0).isNull())
        return {};
    return inteiro() ? QVariant(qrauxiliar.field(0).asInt()) : QVariant(qrauxiliar.field(0).asString().trimmed());
}

// The counterpart of saiuCodigo() for screens of stored rows: it draws no number and offers no new
// row. An unknown code leaves a blank row in mode 0 and, when the declaration has a message for
// it, returns the focus to the code.
void TfrmCadastroBase::saiuCodigoAlteracao()
{
    // Only stored rows are shown: a code with no row leaves an empty row.
    const bool mesmo = edtCadastro->text().trimmed() == codigoAoEntrar_.trimmed();
    digitou_ = false;
    if (mesmo)
        return;
    // The row shown is let go first: a change typed in it is asked about.
    if (!deixarPorOutroCodigo()) {
        edtCadastro->setText(codigoAoEntrar_);
        return;
    }
    const QString texto = textoCodigo();
    if (!texto.isEmpty())
        reabrir(codigoDoTexto(texto));
    if (!texto.isEmpty() && existe()) {
        ModoCadastro = 0;
        query1->edit();
        dsquery->reload();
        mostrouRegistro();
    } else {
        linhaVazia();
        if (!texto.isEmpty() && !decl_.mensagemCodigoInexistente.isEmpty()) {
            MensagemAtencao(decl_.mensagemCodigoInexistente);
            focar(edtCadastro);
        }
    }
    codigoAoEntrar_ = edtCadastro->text();
    modoAoEntrar_ = ModoCadastro;
}

// Drops the edits without a question: a stored row is read again, a new one is replaced by a
// cleared screen.
void TfrmCadastroBase::desfazerAlteracoes()
{
    const QVariant codigo = codigoDaLinha();
    if (query1->state() != db::DatasetState::Insert && codigo.isValid())
        carregar(codigo);
    else
        limpar();
}

// Reads the stored row again and puts the user's typing back on top, so changes made elsewhere to
// other columns show up. A new row, or one without a code, has nothing stored to read and is left
// alone.
void TfrmCadastroBase::relerMantendoDigitado()
{
    const QVariant codigo = codigoDaLinha();
    if (!query1->isActive() || query1->state() == db::DatasetState::Insert || !codigo.isValid())
        return;
    // The field being typed in has not reached the record yet; storing the controls first makes
    // its value part of the comparison.
    dsquery->storeAll();
    const std::vector<const ui::DataBinding*> digitadoPor = dsquery->typedControls();
    // The values that differ from the row as it was read are the typed ones.
    std::vector<std::pair<int, QVariant>> digitados;
    if (query1->isEditing() && query1->recNo() > 0)
        for (int c = 0; c < query1->fieldCount(); ++c) {
            // Calculated fields cannot be set back, and they follow from the others.
            if (query1->fieldDef(c).calculated)
                continue;
            const QVariant atual = query1->field(query1->fieldDef(c).name).value();
            // fieldAt() counts rows from 0 and recNo() from 1, hence the minus one; it gives the
            // value as read, while field() gives the edited one.
            if (atual != query1->fieldAt(query1->recNo() - 1, c).value())
                digitados.emplace_back(c, atual);
        }
    carregar(codigo);
    // If the row was deleted meanwhile, carregar() leaves a new row or a cleared screen, and the
    // old typing must not be written into that.
    if (!query1->isEditing() || query1->state() == db::DatasetState::Insert)
        return;
    if (!digitados.empty()) {
        {
            ui::LoadingGuard guarda(*dsquery);
            for (const auto& [c, valor] : digitados)
                query1->field(query1->fieldDef(c).name).setValue(valor);
        }
        dsquery->reload();
    }
    // The reload made the controls look untouched, so those the user typed in are marked again;
    // without it a later question about changes would not be asked.
    dsquery->keepTyped(digitadoPor);
}

// Both focus reactions wait for the event loop through a zero timer, because the focus change is
// still under way while the event is filtered. The focus is tested again when the timer runs, as
// it may have moved on.
bool TfrmCadastroBase::eventFilter(QObject* objeto, QEvent* evento)
{
    if (edtpai && objeto == edtpai->codeEdit() && evento->type() == QEvent::FocusIn) {
        // Reached by a click or going back (Up), the parent field passes the
        // focus through "&Sair" and back, so its leave rule runs again.
        const auto razao = static_cast<const QFocusEvent*>(evento)->reason();
        if (razao == Qt::MouseFocusReason || razao == Qt::BacktabFocusReason)
            QTimer::singleShot(0, this, [this] {
                QWidget* campo = edtpai->codeEdit();
                if (!campo->hasFocus())
                    return;
                btnSair->setFocus(Qt::OtherFocusReason);
                campo->setFocus(Qt::OtherFocusReason);
            });
    }
    if (objeto == edtCadastro && evento->type() == QEvent::FocusIn) {
        // Focus set by the program does not count as entering the code; the methods that set it
        // have already noted the code and the mode.
        if (ui::focusMovedByUser(evento))
            QTimer::singleShot(0, this, [this] {
                if (edtCadastro->hasFocus())
                    entrouCodigo();
            });
    }
    return ui::Screen::eventFilter(objeto, evento);
}

// ---- Save ----------------------------------------------------------------------

void TfrmCadastroBase::exigirTexto(QWidget* campo, const QString& rotulo, const QString& coluna)
{
    // The last value picks the test: false asks for text, true in exigirValor() for an amount.
    // Requirements are checked in the order they were added.
    exigencias_.append({campo, rotulo, coluna, false});
}

void TfrmCadastroBase::exigirValor(QWidget* campo, const QString& rotulo, const QString& coluna)
{
    exigencias_.append({campo, rotulo, coluna, true});
}

// Marks the label alone: verificarCampos() goes through exigencias_ and not through this list, so
// the check itself has to be made elsewhere.
void TfrmCadastroBase::marcarObrigatorio(QWidget* campo)
{
    obrigatorios_.append(campo);
}

void TfrmCadastroBase::marcarRotulosObrigatorios()
{
    for (const Exigencia& e : std::as_const(exigencias_))
        MarcarRotuloObrigatorio(e.campo);
    // The list holds guarded pointers, which turn null when a field is deleted after being added.
    for (const QPointer<QWidget>& campo : std::as_const(obrigatorios_))
        MarcarRotuloObrigatorio(campo);
}

QLabel* RotuloDoCampo(QWidget* campo)
{
    return ui::labelOf(campo);
}

// A field without a label is passed over. An empty style sheet gives the label back its normal
// colour.
void MarcarRotuloObrigatorio(QWidget* campo, bool obrigatorio)
{
    if (QLabel* rotulo = RotuloDoCampo(campo))
        rotulo->setStyleSheet(obrigatorio ? QStringLiteral("color: red;") : QString()); // CorRotuloObrigatorio
}

void FocarNaPagina(QWidget* campo)
{
    if (!campo)
        return;
    // Bring the page that holds the field forward first.
    for (QWidget* w = campo; w; w = w->parentWidget()) {
        // Qt keeps the pages of a QTabWidget inside an inner QStackedWidget, so a page's parent is
        // the stack and the tab widget stands above it. The tab widget is told when there is one,
        // so that its tab bar follows; the walk goes on upward for nested tabs.
        if (auto* pilha = qobject_cast<QStackedWidget*>(w->parentWidget())) {
            if (auto* abas = qobject_cast<QTabWidget*>(pilha->parentWidget()))
                abas->setCurrentWidget(w);
            else
                pilha->setCurrentWidget(w);
        }
    }
    campo->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(campo))
        e->selectAll();
}

// Finds the first field the user could reach: not deleted, enabled, and with no hidden widget or
// tab on the way up to the window. Null when none qualifies.
QWidget* PrimeiroCampoMostrado(const QList<QPointer<QWidget>>& campos)
{
    for (const QPointer<QWidget>& campo : campos) {
        if (!campo || !campo->isEnabled())
            continue;
        bool mostrado = true;
        // A tab page counts by its tab (the current page is not the only one
        // shown); any other widget by being hidden itself.
        for (QWidget* w = campo; w && mostrado && !w->isWindow(); w = w->parentWidget()) {
            auto* pilha = qobject_cast<QStackedWidget*>(w->parentWidget());
            auto* abas = pilha ? qobject_cast<QTabWidget*>(pilha->parentWidget()) : nullptr;
            // A page of a stack outside a tab widget matches neither branch and counts as shown,
            // even if it is not the current page.
            if (abas)
                mostrado = abas->isTabVisible(abas->indexOf(w)) && abas->isTabEnabled(abas->indexOf(w));
            else if (!pilha)
                mostrado = !w->isHidden();
        }
        if (mostrado)
            return campo;
    }
    return nullptr;
}

void TfrmCadastroBase::focar(QWidget* campo)
{
    FocarNaPagina(campo);
}

// The controls are stored first so that the record, which the test reads, holds what is on the
// screen. The check ends at the first missing field and moves the focus there, so the user meets
// one message at a time.
bool TfrmCadastroBase::verificarCampos()
{
    dsquery->storeAll();
    for (const Exigencia& e : exigencias_) {
        const db::Field f = query1->field(e.coluna);
        const bool falta = e.valor ? CampoValorObrigatorio(e.rotulo, f.asDouble())
                                   : CampoTextoObrigatorio(f.asString(), e.rotulo);
        if (falta) {
            focar(e.campo);
            return false;
        }
    }
    return true;
}

// The empty text passed to CampoTextoObrigatorio() makes it report the field as missing, with the
// label the declaration gives or else the caption on the screen.
bool TfrmCadastroBase::verificarCodigo()
{
    dsquery->storeAll();
    if (!codigoVazio())
        return true;
    // Nothing typed is dropped: the user is told and the row stays.
    CampoTextoObrigatorio(QString(), decl_.rotuloCodigoObrigatorio.isEmpty() ? lbCadastro->text()
                                                                             : decl_.rotuloCodigoObrigatorio);
    focar(edtCadastro);
    return false;
}

// A description "FRETE" with code 12 gives "FRETE ( 12 )"; without a description column just the
// part from the blank on remains. The name is read from the open row, so excluir() asks for it
// before removing the row.
QString TfrmCadastroBase::referenciaLog(const QVariant& codigo) const
{
    QString nome;
    if (!decl_.descricao.isEmpty() && query1->hasField(decl_.descricao))
        nome = query1->field(decl_.descricao).asString().trimmed();
    return nome + QStringLiteral(" ( ") + codigo.toString() + QStringLiteral(" )");
}

// A retaining commit stores the work and keeps the transaction's context going; a plain one ends
// it, so the transaction is started again for the next read.
void TfrmCadastroBase::confirmarTransacao()
{
    if (decl_.commitRetaining)
        trquery1->commitRetaining();
    else
        trquery1->commit();
    trquery1->ensureActive();
}

// Runs a write and sorts its failures. A lock conflict, where the declaration has a message for
// it, undoes the write and keeps the typing; a row changed elsewhere goes to alteradoPorOutro().
// Both answer false, and the caller must stop there. Other errors pass on to the caller.
bool TfrmCadastroBase::gravarSeInalterado(const std::function<void()>& gravacao, const QVariant& codigo)
{
    try {
        gravacao();
        return true;
    } catch (const db::Error& e) {
        if (e.isLockConflict() && !decl_.mensagemRegistroBloqueado.isEmpty()) {
            // Another station holds a row this save writes: nothing of the
            // save stays, and what was typed stays on the screen.
            trquery1->rollbackRetaining();
            MensagemAtencao(decl_.mensagemRegistroBloqueado);
            return false;
        }
        if (!e.isRecordChanged())
            throw;
        alteradoPorOutro(e, codigo);
        return false;
    }
}

void TfrmCadastroBase::alteradoPorOutro(const db::Error& erro, const QVariant& codigo)
{
    // Another station changed or deleted the row since it was loaded: what
    // this screen did in the transaction goes, and the stored row comes back.
    {
        ui::LoadingGuard guarda(*dsquery);
        if (query1->isEditing())
            query1->cancel();
    }
    // The whole transaction goes, unlike the retaining rollback for a lock, so a new one is
    // started before the row is read again and the later read sees what the other station stored.
    trquery1->rollback();
    trquery1->ensureActive();
    MensagemAtencao(erro.engineText());
    carregar(codigo);
    selecionarCodigo();
}

// Stores a new row and tells whether its number differs from the one shown. Text codes are posted
// as typed. For numbers GravarComNumeroLivre() does the storing, with this screen supplying the
// next number and the way to write a row.
bool TfrmCadastroBase::postarNovo()
{
    if (!inteiro()) {
        query1->post();
        return false;
    }
    const int mostrado = query1->field(decl_.chave).asInt();
    NumeracaoLivre numeracao(decl_.tabela, decl_.chave);
    numeracao.registro = windowTitle();
    numeracao.proximo = [this] { return ProximoCodigoCadastro(); };
    numeracao.zeroValido = decl_.codigoZeroValido;
    if (decl_.porEmpresa && decl_.proximoCodigoTodasEmpresas) {
        // The key is per company: a code another company's station stores
        // at the same moment is kept out by the numbering's lock, and one
        // already stored in any company is passed over.
        numeracao.escopoTrava = decl_.tabela;
        numeracao.ocupado = [this](int codigo) {
            // The condition is built without the company, so the number is searched in the whole
            // table. It may come back empty, hence the choice: " WHERE CODIGO = ..." alone, or "
            // AND ..." after a parent or scope.
            db::Query usado(trauxiliar(), QStringLiteral("SELECT FIRST 1 1 FROM %1").arg(q(decl_.tabela)) +
                                              condicaoNumeracao(false) +
                                              QStringLiteral(" %1 %2 = :CODIGO")
                                                  .arg(temPai() || temEscopo() ? QStringLiteral("AND")
                                                                               : QStringLiteral("WHERE"),
                                                       q(decl_.chave)));
            vincularNumeracao(usado, false);
            usado.setInt(QStringLiteral("CODIGO"), codigo);
            usado.open();
            return !usado.isEmpty();
        };
    }
    const int gravado = GravarComNumeroLivre(*trquery1, numeracao, mostrado, [this](int codigo) {
        if (decl_.porEmpresa)
            query1->field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        // The number handed in is written into the row before the post; it may differ from the one
        // on the screen.
        query1->field(decl_.chave).setInt(codigo);
        query1->post();
    });
    return gravado != mostrado;
}

// Saves in a fixed order: pending items, checks, the screen's antesGravar(), the post, the commit,
// then the log and the hooks. An early return leaves gravacaoConcluida_ false, which tells
// deixarLinha() to keep the row; the exceptions are a disabled or closed screen, where it stays as
// it was, and a blank row, which counts as done.
void TfrmCadastroBase::gravar(ui::Trigger origem)
{
    // A disabled button's key does nothing either.
    if (!query1->isActive() || !btnGravar->isEnabled())
        return;
    // The item row still being typed is stored first, as leaving its grid
    // would store it: the button's accelerator and F10 save with the focus
    // (or the row) still in the grid. An item typed in an item editor of its
    // own is stored first, as its own save would, by the user's save (a
    // save on the way into a grid leaves it as typed).
    gravacaoConcluida_ = false;
    if (!GravarEntradasPendentes(*this, origem == ui::Trigger::Program))
        return;
    // Storing an item may have run a save of its own: this one is judged
    // by its own checks.
    gravacaoConcluida_ = false;
    // Kept in a member so that the hooks called during the save can tell a click or a key from a
    // save started by the program.
    origemGravacao_ = origem;
    // Text codes are checked before the fields, numbered codes after them.
    // A screen of stored rows only has no code to check: no row, no save.
    if (!inteiro() && !decl_.somenteAlteracao && !verificarCodigo())
        return;
    if (!verificarCampos())
        return;
    if (inteiro() && !decl_.somenteAlteracao && !verificarCodigo())
        return;
    if (decl_.somenteAlteracao &&
        (query1->state() == db::DatasetState::Insert || (!query1->isEditing() && query1->isEmpty()))) {
        // No stored row is shown: nothing to change and nothing to log.
        gravacaoConcluida_ = true;
        limpar();
        return;
    }
    antesGravar();
    // Stored a second time because antesGravar() may have put values into controls after the
    // checks stored them.
    dsquery->storeAll();
    if (!query1->isEditing())
        query1->edit();

    // The code and the new-row state are read before the post, which changes both; the log text
    // and the message about a changed number need the earlier ones.
    const QVariant mostrado = codigoDaLinha();
    const bool novo = query1->state() == db::DatasetState::Insert;
    ObservacaoLog = observacaoLog();
    StatusLog = novo ? QStringLiteral("Inclusão") : QStringLiteral("Alteração");
    // Mode 1 means the user did not choose the number, so it is drawn again: if 42 was shown and
    // another station stored 42 meanwhile, the row gets 43. Mode 2 goes to postarNovo() with the
    // chosen number.
    if (novo && inteiro() && ModoCadastro == 1)
        query1->field(decl_.chave).setInt(ProximoCodigoCadastro());
    if (novo)
        postarNovo();
    else if (!gravarSeInalterado([this] { query1->post(); }, mostrado))
        return;
    // Taken from the posted row before the commit, and used from here on for the log, the signal
    // and the reload.
    const QVariant gravado = codigoDaLinha();
    confirmarTransacao();
    // A new row just stored is still the record it was: shown again, it
    // keeps what was given for it.
    if (query1->state() != db::DatasetState::Insert)
        recordStored(chaveDoRegistro());
    // The log is written after the commit, so a save that failed leaves no entry.
    ReferenciaLog = referenciaLog(gravado);
    if (decl_.observacaoComoReferencia)
        ObservacaoLog = ReferenciaLog;
    if (decl_.registraHistorico)
        GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLog, StatusLog, ObservacaoLog);
    // Tells the user when the number differs from the one on the screen, as with 42 shown and 43
    // stored; the message takes both, in that order.
    if (novo && gravado != mostrado && !decl_.mensagemCodigoEmUso.isEmpty())
        MensagemAtencao(decl_.mensagemCodigoEmUso.arg(mostrado.toString(), gravado.toString()));
    // Set before the signal and aposGravar(), so a failure in what follows does not make a
    // committed row look unsaved.
    gravacaoConcluida_ = true;
    emit registroGravado(gravado);
    aposGravar(gravado);
    // The saved row stays on the screen when the declaration says so, or when a new record is
    // reserved for the button and this save came from elsewhere, such as on the way into a grid.
    // Otherwise the screen is cleared for the next one.
    if (decl_.registroFicaAposGravar
        || (decl_.novoRegistroSomentePeloBotao && origem != ui::Trigger::Button && origem != ui::Trigger::Key))
        carregar(gravado);
    else
        limpar();
}

// ---- Delete --------------------------------------------------------------------

void TfrmCadastroBase::recusarExclusaoSeReferenciado(const QString& tabela, const QString& coluna,
                                                      const QString& mensagem, bool porEmpresa)
{
    // Adds one table and column to look in before a delete; excluir() tries them in the order
    // added and shows the message of the first that holds the code.
    recusas_.append({tabela, coluna, mensagem, porEmpresa});
}

// Deletes the stored row after reading it again, asking the refusals, the declared usage check and
// podeExcluir() in turn, and then the user. The first refusal ends it. A new row has nothing
// stored, so it is cleared and the user told to look one up.
void TfrmCadastroBase::excluir()
{
    if (decl_.somenteAlteracao || !query1->isActive() || !btnExcluir->isEnabled())
        return;
    const bool novo = query1->state() == db::DatasetState::Insert;
    const QVariant codigo = novo ? QVariant() : codigoDaLinha();
    {
        // Edits are cancelled before the row is read again; the delete concerns the stored row,
        // not what was typed over it.
        ui::LoadingGuard guarda(*dsquery);
        if (query1->isEditing())
            query1->cancel();
    }
    if (novo || !codigo.isValid()) {
        limpar();
        MensagemAtencao(mensagemExcluirNaoDefinido);
        return;
    }
    // Another station may have deleted the row since it was shown; the fresh read finds that out
    // before the checks and the question.
    reabrir(codigo);
    if (!existe()) {
        MensagemAtencao(mensagemExcluirNaoDefinido);
        focar(edtCadastro);
        return;
    }
    for (const RecusaExclusao& r : recusas_) {
        // One row is enough to refuse, so the query asks for the first match and does not count.
        QString sql = QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE %2 = :CODIGO").arg(q(r.tabela), q(r.coluna));
        if (r.porEmpresa)
            sql += QStringLiteral(" AND EMPRESA = :EMPRESA");
        db::Query qrauxiliar(trauxiliar(), sql);
        qrauxiliar.setValue(QStringLiteral("CODIGO"), codigo);
        if (r.porEmpresa)
            qrauxiliar.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        qrauxiliar.open();
        if (!qrauxiliar.isEmpty()) {
            MensagemAtencao(r.mensagem);
            return;
        }
    }
    if (decl_.usoRegistro) {
        const QStringList tabelas = decl_.usoRegistro(trauxiliar(), codigo);
        if (!tabelas.isEmpty()) {
            MensagemAtencao(MensagemExclusaoEmUso(tabelas));
            return;
        }
    }
    if (!podeExcluir())
        return;
    if (Confirmar(QStringLiteral("Confirma a exclusão permanente do registro?"))) {
        // The log texts are made while the row is still open, since its description is gone after
        // the delete.
        ReferenciaLog = referenciaLog(codigo);
        ObservacaoLog = decl_.observacaoComoReferencia ? ReferenciaLog : observacaoLog();
        StatusLog = QStringLiteral("Exclusão");
        // The detail rows go only with their row: a refused delete leaves
        // them in place, in a transaction that stays open.
        PontoSalvamento passo(*trquery1, "EXCLUSAO_CADASTRO");
        // Details go before their row, because rows that refer to it could block its delete.
        excluirDetalhes(*trquery1);
        if (!gravarSeInalterado([this] { query1->remove(); }, codigo))
            return;
        // Closes the savepoint as successful; this must come after the row's delete and before the
        // commit.
        passo.concluir();
        confirmarTransacao();
        if (decl_.registraHistorico)
            GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLog, StatusLog, ObservacaoLog);
        emit registroExcluido(codigo);
    }
    // Also reached when the user answers no: nothing was deleted, and the screen is cleared all
    // the same.
    limpar();
}

// ---- Stepping through codes ---------------------------------------------------

QVariant TfrmCadastroBase::passo(const QString& comparacao, bool decrescente)
{
    // Finds the neighbour of the code in the field. With 3, 7 and 9 stored and 7 shown, "<"
    // descending gives 3, ">" ascending gives 9 and "<=" descending gives 7. No match gives null.
    // The order must run against the comparison, or the farthest code would come first.
    QString sql = QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE ").arg(q(decl_.chave), q(decl_.tabela));
    if (decl_.porEmpresa)
        sql += QStringLiteral("EMPRESA = :EMPRESA AND ");
    if (temPai())
        sql += QStringLiteral("%1 = :PAI AND ").arg(q(decl_.colunaPai));
    if (temEscopo())
        sql += QStringLiteral("%1 = :ESCOPO AND ").arg(q(decl_.colunaEscopo));
    // The parentheses keep an OR inside the declared condition from loosening the company, parent
    // and scope tests around it. Parameters of its own are filled by vincularPassos further down.
    if (!decl_.condicaoPassos.isEmpty())
        sql += QStringLiteral("(%1) AND ").arg(decl_.condicaoPassos);
    sql += QStringLiteral("%1 %2 :CODIGO ORDER BY %1%3")
               .arg(q(decl_.chave), comparacao, decrescente ? QStringLiteral(" DESC") : QString());
    db::Query qrauxiliar(trauxiliar(), sql);
    if (decl_.porEmpresa)
        qrauxiliar.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    if (temPai())
        qrauxiliar.setValue(QStringLiteral("PAI"), pai_);
    if (temEscopo())
        qrauxiliar.setValue(QStringLiteral("ESCOPO"), escopo());
    qrauxiliar.setValue(QStringLiteral("CODIGO"), codigoDoTexto(textoCodigo()));
    if (decl_.vincularPassos)
        decl_.vincularPassos(qrauxiliar);
    qrauxiliar.open();
    if (qrauxiliar.isEmpty() || qrauxiliar.field(0).isNull())
        return {};
    if (inteiro()) {
        const int c = qrauxiliar.field(0).asInt();
        // A stored 0 or a negative number is no place to step to, except 0 where it is a real
        // code.
        if (c > 0 || (c == 0 && decl_.codigoZeroValido))
            return c;
        return {};
    }
    const QString c = qrauxiliar.field(0).asString().trimmed();
    return db::textOrNull(c);
}

void TfrmCadastroBase::irPara(const QVariant& codigo)
{
    // A stored row is shown as one: what the screen loads with it (items and
    // the like) reads the mode of a stored row.
    ModoCadastro = 0;
    // Without a target, as when stepping past the last row, the shown row stays and the code is
    // just selected again.
    if (codigo.isValid()) {
        reabrir(codigo);
        dsquery->reload();
        mostrouRegistro();
    }
    codigoAoEntrar_ = edtCadastro->text();
    modoAoEntrar_ = 0;
    selecionarCodigo();
}

bool TfrmCadastroBase::podePassar() const
{
    // Some screens let the steps work in the code field alone, so that the keys do nothing while
    // another field has the focus.
    return !decl_.passosSomenteNoCodigo || focusWidget() == edtCadastro;
}

void TfrmCadastroBase::passar(const QString& comparacao, bool decrescente)
{
    if (!podePassar())
        return;
    // From the code shown when the step was asked for, whatever a save of
    // the row left behind shows.
    const QVariant destino = passo(comparacao, decrescente);
    // The target was found before this question, and the move happens after it: a save made here
    // may clear the screen, and the step still goes where it was asked to.
    if (deixarLinha())
        irPara(destino);
}

void TfrmCadastroBase::anterior()
{
    passar(QStringLiteral("<"), true);
}

void TfrmCadastroBase::proximo()
{
    passar(QStringLiteral(">"), false);
}

// Goes to the code typed or, if it is missing, to the nearest one below: with 3, 7 and 9 stored, 8
// leads to 7.
void TfrmCadastroBase::procurar()
{
    passar(QStringLiteral("<="), true);
}

// ---- Lookup ---------------------------------------------------------------------

void TfrmCadastroBase::carregar(const QVariant& codigo)
{
    // Shows the row with this code, replacing the current one without a question. When it does not
    // exist, a numbered screen is cleared and a text screen starts a new row with that code in
    // mode 1. The code and mode to compare with are noted at the end, whichever way was taken.
    reabrir(codigo);
    if (existe()) {
        ModoCadastro = 0;
        query1->edit();
        dsquery->reload();
        mostrouRegistro();
    } else if (inteiro()) {
        limpar();
    } else {
        novaLinha(1, codigo);
    }
    codigoAoEntrar_ = edtCadastro->text();
    modoAoEntrar_ = ModoCadastro;
}

// Opens the declared lookup and loads what was chosen. The request goes out in a PedidoPesquisa
// and the answer is kept in ultimaPesquisa_ and escolheuNaPesquisa_, which screenShown() reads
// when the screen opens with its lookup.
void TfrmCadastroBase::pesquisar()
{
    if (temPai()) {
        pesquisarComPai();
        return;
    }
    if (decl_.classeConsulta.isEmpty())
        return;
    PedidoPesquisa pedido;
    pedido.modo = decl_.modoPesquisa;
    pedido.indiceNome = decl_.indiceNome;
    pedido.indiceAlternativo = decl_.indiceAlternativo;
    pedido.permiteNovo = PermiteNovoCadastro;
    if (decl_.textoPesquisaDescricao)
        pedido.texto = textoPesquisaPropria();
    // Where 0 is a real code the lookup has to start from -1, or "nothing chosen" would read as
    // code 0.
    if (decl_.codigoZeroValido)
        pedido.codigoInicial = -1;
    RespostaPesquisa resposta;
    {
        // The inner scope ends the guard as soon as the lookup is closed, before the answer is
        // used.
        RestaurarTelaAtiva restaurar{windowTitle()};
        const QString classe = decl_.classeConsulta;
        resposta = Pesquisar(pedido, [classe] { AbrirFormulario(classe, nullptr, true); });
    }
    ultimaPesquisa_ = resposta;
    QVariant escolhido;
    if (inteiro()) {
        if (resposta.escolheu())
            escolhido = resposta.codigo;
    } else {
        const QString t = resposta.texto.trimmed();
        // A text answer longer than the limit is treated as nothing chosen. The limit is another
        // one while the screen opens, and 0 outside the opening means no limit.
        const int limite = abrindo_ ? (decl_.tamanhoRespostaAbertura > 0 ? decl_.tamanhoRespostaAbertura
                                                                         : decl_.tamanhoCodigo)
                                    : decl_.tamanhoRespostaPesquisa;
        if (!t.isEmpty() && (limite <= 0 || t.size() <= limite))
            escolhido = t;
    }
    escolheuNaPesquisa_ = escolhido.isValid();
    // Nothing chosen: the row stays as it was (a new row stays new). Another
    // row chosen takes the place of the one shown: what was typed there is
    // asked about first, as a step asks.
    if (escolhido.isValid() && (escolhido == codigoDaLinha() || deixarLinha()))
        carregar(escolhido);
    QWidget* foco = focusWidget();
    if (foco == edtdescricao && edtdescricao)
        edtdescricao->selectAll();
    else
        selecionarCodigo();
}

// ---- Reference fields ---------------------------------------------------------

QString TfrmCadastroBase::textoPesquisaPropria() const
{
    return edtdescricao ? edtdescricao->text() : QString();
}

// Builds a code field with its name, lookup and registration, bound to the column. The description
// of the field is copied to the heap and kept in referencias_, so the raw pointer held by the
// lambdas stays good while the screen lives; removing an entry from that list would leave them
// dangling.
ui::DataCodeEdit* TfrmCadastroBase::adicionarReferencia(const CampoReferencia& referencia)
{
    auto r = std::make_shared<CampoReferencia>(referencia);
    auto* campo = new ui::DataCodeEdit(this);
    campo->setObjectName(QStringLiteral("edt") + referencia.coluna.toLower());
    campo->bind(dsquery, referencia.coluna);
    r->controle = campo;
    CampoReferencia* p = r.get();
    campo->setLookup([this, p](ui::Trigger) { pesquisarReferencia(*p); });
    if (!referencia.cadastro.classeCadastro.isEmpty())
        campo->setOpenRegistration([this, p] { abrirCadastroReferencia(*p); });
    if (referencia.validaAoSair)
        connect(campo, &ui::DataCodeEdit::left, this, [this, p] { sairReferencia(*p); });
    // With this option the code is looked up when the text is stored in the record, not just when
    // the field is left. What the function returns is what the column receives: the code, or null
    // for an empty text.
    if (referencia.leAoDigitar)
        query1->setTextSetter(referencia.coluna, [this, p](db::Field, const QString& texto) -> QVariant {
            const QString t = texto.trimmed();
            const std::optional<QString> nome = lerReferenciaDigitada(*p, t);
            if (const QString recusa = recusaReferencia(*p, t, nome); !recusa.isEmpty()) {
                // Not stored: the field keeps the typing and the focus.
                p->controle->setDescriptionText(QString());
                ui::refuseInput(recusa);
            }
            p->controle->setDescriptionText(nome.value_or(QString()));
            QVariant codigo;
            // Text codes are stored trimmed and numbers through the leading zero; no name found
            // leaves the value null.
            if (nome)
                codigo = p->cadastro.codigoTexto ? QVariant(t) : QVariant((QStringLiteral("0") + t).toInt());
            if (p->aposLer)
                p->aposLer(codigo);
            return codigo;
        });
    referencias_.append(r);
    formularioAtual()->addRow(referencia.rotulo, campo);
    return campo;
}

CampoReferencia ReferenciaPlanoContas(const QString& coluna, const QString& rotulo)
{
    CampoReferencia plano;
    plano.cadastro = cadastros::planoContas();
    plano.coluna = coluna;
    plano.rotulo = rotulo;
    plano.modoPesquisa = QStringLiteral("s");
    plano.textoPesquisaCodigo = true;
    // An answer of more than 20 characters is ignored by pesquisarReferencia().
    plano.tamanhoResposta = 20;
    return plano;
}

ui::DataCodeEdit* TfrmCadastroBase::adicionarPlanoContas(const CampoReferencia& referencia)
{
    ui::DataCodeEdit* campo = adicionarReferencia(referencia);
    // The mask has to be set on the inner code edit, so this is done after the field has been
    // built.
    campo->codeEdit()->setEditMask(MascaraPlanoContas);
    return campo;
}

// Made at first use and kept for the life of the screen. Being apart from the row's transaction,
// it stays usable when a save is rolled back.
db::Transaction& TfrmCadastroBase::trgeral()
{
    // Read committed: every read already sees what other stations stored.
    if (!trgeral_)
        trgeral_ = std::make_unique<db::Transaction>(dm->Interbase, db::readCommittedNoWait());
    trgeral_->ensureActive();
    return *trgeral_;
}

// An empty list means the fields of the whole screen; otherwise those whose column is named, in
// either case of letters. The rule aposLer runs here too, so what depends on a reference follows a
// newly loaded row as it follows a typed code.
void TfrmCadastroBase::mostrarDescricoesReferencias(const QStringList& colunas)
{
    // A closed dataset (reopening) has no row to describe.
    const bool aberto = query1->isActive();
    for (const auto& r : referencias_) {
        if (!r->controle || (!colunas.isEmpty() && !colunas.contains(r->coluna, Qt::CaseInsensitive)))
            continue;
        const QVariant codigo = aberto ? query1->field(r->coluna).value() : QVariant();
        r->controle->setDescriptionText(aberto ? descricaoReferencia(*r, codigo) : QString());
        if (r->aposLer)
            r->aposLer(codigo);
    }
}

// Uses the read without a filter, so a stored code keeps its name even when the field's lookup
// would no longer list it.
QString TfrmCadastroBase::descricaoReferencia(const CampoReferencia& referencia, const QVariant& codigo)
{
    return lerReferencia(referencia, codigo.toString()).value_or(QString());
}

std::optional<QString> TfrmCadastroBase::lerReferencia(const CampoReferencia& referencia, const QString& texto)
{
    return lerReferencia(referencia, texto, nullptr);
}

// A typed code is held to the same filter as the lookup. The function, when there is one, is asked
// at this moment, because the filter may depend on other fields of the row.
std::optional<QString> TfrmCadastroBase::lerReferenciaDigitada(const CampoReferencia& referencia, const QString& texto)
{
    const FiltroPesquisaEstruturado filtro =
        referencia.filtroAoPesquisar ? referencia.filtroAoPesquisar() : referencia.filtro;
    return lerReferencia(referencia, texto, filtro.vazio() ? nullptr : &filtro);
}

// Finds the name behind a code; nullopt covers an empty text, a text that is no number where a
// number is due, and a code not found. Callers use the difference between nullopt and an empty
// name to refuse a code.
std::optional<QString> TfrmCadastroBase::lerReferencia(const CampoReferencia& referencia, const QString& texto,
                                                       const FiltroPesquisaEstruturado* filtro)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    std::optional<QString> nome;
    if (referencia.cadastro.codigoTexto) {
        nome = filtro ? BuscarCadastroFiltrado(trgeral(), referencia.cadastro, t, *filtro)
                      : BuscarCadastroTexto(trgeral(), referencia.cadastro, t);
    } else {
        bool ok = false;
        const int c = (QStringLiteral("0") + t).toInt(&ok);
        if (!ok)
            return std::nullopt;
        // The parent field is recognised by its address and read through lerPai(), so a screen's
        // own way of reading the parent applies and a filter does not.
        if (filtro && &referencia != campoPai_)
            nome = BuscarCadastroFiltrado(trgeral(), referencia.cadastro, c, *filtro);
        else if (const auto linha = &referencia == campoPai_ ? lerPai(c, false)
                                                             : BuscarCadastro(trgeral(), referencia.cadastro, c))
            nome = linha->nome;
    }
    // Line breaks are replaced before the text is cut, so the cut counts the characters that are
    // shown.
    if (nome && referencia.descricaoEmUmaLinha)
        nome = TrocarQuebraLinhaPorEspaco(*nome);
    if (nome && referencia.tamanhoDescricao > 0)
        nome = nome->left(referencia.tamanhoDescricao);
    return nome;
}

// Returns the reason a code is refused, or an empty text to accept it. An empty field is accepted
// here; whether it may stay empty is for verificarCampos(). A found code can still be refused by
// the field's own rule.
QString TfrmCadastroBase::recusaReferencia(const CampoReferencia& referencia, const QString& texto,
                                           const std::optional<QString>& nome)
{
    if (texto.isEmpty())
        return {};
    if (!nome) {
        if (!referencia.mensagemCodigoInexistente.isEmpty())
            return referencia.mensagemCodigoInexistente;
        // A row its table has, outside what the field's lookup lists, is not
        // one to register: the field does not take it.
        const FiltroPesquisaEstruturado filtro =
            referencia.filtroAoPesquisar ? referencia.filtroAoPesquisar() : referencia.filtro;
        // The second read has no filter: it tells a code the table has but the field may not take
        // from one that does not exist, and the user gets a message that fits.
        if (!filtro.vazio() && lerReferencia(referencia, texto))
            return MensagemCodigoNaoAceito(referencia.rotulo, texto);
        return MensagemCodigoInexistente(referencia.rotulo, texto, !referencia.cadastro.classeCadastro.isEmpty());
    }
    if (!referencia.recusar)
        return {};
    return referencia.recusar(referencia.cadastro.codigoTexto ? QVariant(texto)
                                                              : QVariant((QStringLiteral("0") + texto).toInt()));
}

// The order of the steps counts: the code is normalised and cut, looked up, refused or stored, and
// after that the name and the rules aposLer and aoSair follow. A refusal returns before the rules
// run, so they work with an accepted code.
void TfrmCadastroBase::sairReferencia(CampoReferencia& referencia)
{
    // A field the screen froze was not typed into: its code stays as stored.
    if (!referencia.controle->isEnabled())
        return;
    // The stored form: a masked code keeps its blank positions ("01.  .  .   ").
    QString texto = referencia.controle->codeEdit()->valueText().trimmed();
    // A masked field left blank shows only its literals: no code was typed.
    if (!texto.contains(QRegularExpression(QStringLiteral("[0-9A-Za-z]"))))
        texto.clear();
    const auto gravar = [this, &referencia](const QVariant& valor) {
        if (!query1->isEditing())
            query1->edit();
        query1->field(referencia.coluna).setValue(valor);
    };
    // The screen may complete or rewrite the code; the new form is stored at once, and the lookup
    // below uses it.
    if (referencia.codigoDigitado && !texto.isEmpty()) {
        const QString codigo = referencia.codigoDigitado(texto);
        if (codigo != texto) {
            gravar(codigo);
            texto = codigo;
        }
    }
    // With 3 characters allowed, "12345" is looked up as "123". The shortened code is written to
    // the row further down, once it was found; a refused one stays on the screen as typed.
    const bool cortado = referencia.caracteresCodigo > 0 && texto.size() > referencia.caracteresCodigo;
    if (cortado)
        texto = texto.left(referencia.caracteresCodigo);
    const std::optional<QString> nome = lerReferenciaDigitada(referencia, texto);
    if (const QString recusa = recusaReferencia(referencia, texto, nome); !recusa.isEmpty()) {
        // The code stays as typed, to be mended, registered (F3) or chosen
        // (F4); what the leaving was for does not go on.
        referencia.controle->setDescriptionText(QString());
        RecusarCodigoDigitado(referencia.controle->codeEdit(), recusa);
        return;
    }
    if (nome && cortado)
        gravar(texto);
    referencia.controle->setDescriptionText(nome.value_or(QString()));
    if (referencia.aposLer)
        referencia.aposLer(query1->field(referencia.coluna).value());
    if (referencia.aoSair)
        referencia.aoSair(query1->field(referencia.coluna).value());
}

// Opens the field's lookup and stores the answer in the row. The screen can call it off through
// antesPesquisar. With nothing chosen the column is left alone, though aposLer still runs.
void TfrmCadastroBase::pesquisarReferencia(CampoReferencia& referencia)
{
    const CadastroCodigo& c = referencia.cadastro;
    if (c.classeConsulta.isEmpty())
        return;
    if (referencia.antesPesquisar && !referencia.antesPesquisar())
        return;
    PedidoPesquisa pedido;
    pedido.modo = referencia.modoPesquisa;
    pedido.indiceNome = c.indiceNome;
    pedido.indiceAlternativo = c.indiceAlternativo;
    pedido.filtro = referencia.filtroAoPesquisar ? referencia.filtroAoPesquisar() : referencia.filtro;
    // What the lookup starts with is the code or the description on the screen, the code taking
    // precedence; with neither option set the request carries no text.
    if (referencia.textoPesquisaCodigo)
        pedido.texto = referencia.controle->codeEdit()->valueText().trimmed();
    else if (referencia.textoPesquisaDescricao)
        pedido.texto = referencia.controle->descriptionText();
    if (referencia.zeroValido)
        pedido.codigoInicial = -1;
    RespostaPesquisa resposta;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        const QString classe = c.classeConsulta;
        resposta = Pesquisar(pedido, [classe] { AbrirFormulario(classe, nullptr, true); });
    }
    // The index is a global shared with other lookups, so it is set again after this one has used
    // it.
    IndicePesquisaNome = referencia.indiceAposPesquisa;
    bool alterou = false;
    if (c.codigoTexto) {
        const QString t = resposta.texto.trimmed();
        if (!t.isEmpty() && (referencia.tamanhoResposta <= 0 || t.size() <= referencia.tamanhoResposta)) {
            alterou = true;
            const std::optional<QString> nome = lerReferencia(referencia, t);
            if (!query1->isEditing())
                query1->edit();
            // The chosen code is read again; if its row cannot be found, the column becomes null
            // and the name is emptied.
            if (nome)
                query1->field(referencia.coluna).setString(t);
            else
                query1->field(referencia.coluna).setNull();
            referencia.controle->setDescriptionText(nome.value_or(QString()));
        }
    } else if (resposta.escolheu()) {
        alterou = true;
        const auto linha = BuscarCadastro(trgeral(), c, resposta.codigo);
        if (!query1->isEditing())
            query1->edit();
        if (linha)
            query1->field(referencia.coluna).setInt(linha->codigo);
        else
            query1->field(referencia.coluna).setNull();
        referencia.controle->setDescriptionText(linha ? linha->nome : QString());
    }
    if (referencia.aposLer && query1->isActive())
        referencia.aposLer(query1->field(referencia.coluna).value());
    // The code chosen goes through the field's rule: aoEscolher when the
    // field has one; else its leave rule, when the field will not be left
    // (its "..." clicked with the caret in another field). A code the rule
    // refuses leaves the caret in the field, as one typed there: the next
    // save leaves it first and is refused again.
    QLineEdit* codigo = referencia.controle->codeEdit();
    // The window's focus widget tells whether the caret is in this code field, and so whether its
    // leave rule will still run later.
    const bool seraDeixado = window()->focusWidget() == codigo;
    // With no aoEscolher and the caret in the field, the result is the empty aoEscolher: nothing
    // runs now, and leaving the field will run aoSair. This keeps aoSair from running twice for
    // one choice.
    const auto& regra = referencia.aoEscolher ? referencia.aoEscolher
                                              : (seraDeixado ? referencia.aoEscolher : referencia.aoSair);
    if (alterou && regra && query1->isActive()) {
        // The work is in the destructor so that it happens on a normal return and on an exception
        // alike. Comparing the count of refusals before and after shows whether the rule refused
        // the code.
        const struct Recusa {
            QLineEdit* campo;
            int antes = ui::refusedInputCount();
            ~Recusa()
            {
                if (ui::refusedInputCount() != antes && campo->isVisible())
                    campo->setFocus(Qt::OtherFocusReason);
            }
        } recusa{codigo};
        regra(query1->field(referencia.coluna).value());
    }
    referencia.controle->codeEdit()->selectAll();
}

// Opens the registration screen of the referenced table; the guard covers the time it is open.
void TfrmCadastroBase::abrirCadastroReferencia(CampoReferencia& referencia)
{
    RestaurarTelaAtiva restaurar{windowTitle()};
    AbrirFormulario(referencia.cadastro.classeCadastro, nullptr, true);
}

// ---- Parent key ------------------------------------------------------------------

void TfrmCadastroBase::montarPai(QVBoxLayout* raiz)
{
    // Builds the parent's field by hand, not through adicionarReferencia(), because it stands
    // above the code and is left through saiuPai(). It still joins referencias_, so its name is
    // refreshed with the others.
    auto r = std::make_shared<CampoReferencia>();
    r->cadastro = decl_.cadastroPai;
    r->coluna = decl_.colunaPai;
    r->rotulo = decl_.rotuloPai;
    auto* linha = new QHBoxLayout;
    linhaPai_ = linha;
    auto* rotulo = new QLabel(decl_.rotuloPai, this);
    edtpai = new ui::DataCodeEdit(this);
    edtpai->setObjectName(QStringLiteral("edt") + decl_.colunaPai.toLower());
    edtpai->bind(dsquery, decl_.colunaPai);
    edtpai->codeEdit()->setMaximumWidth(110);
    edtpai->codeEdit()->installEventFilter(this);
    rotulo->setBuddy(edtpai->codeEdit());
    r->controle = edtpai;
    // The pointer is kept so that lerReferencia() can recognise the parent by comparing addresses;
    // the shared pointer in referencias_ keeps it alive.
    campoPai_ = r.get();
    edtpai->setLookup([this](ui::Trigger) { pesquisarReferencia(*campoPai_); });
    if (!decl_.cadastroPai.classeCadastro.isEmpty())
        edtpai->setOpenRegistration([this] { abrirCadastroReferencia(*campoPai_); });
    connect(edtpai, &ui::DataCodeEdit::left, this, [this] { saiuPai(); });
    referencias_.append(r);
    linha->addWidget(rotulo);
    linha->addWidget(edtpai, 1);
    if (!decl_.rotuloDescricaoPai.isEmpty())
        edtpai->descriptionEdit()->setToolTip(decl_.rotuloDescricaoPai);
    raiz->addLayout(linha);
    // The parent is checked before every other field.
    exigirTexto(edtpai->codeEdit(), decl_.exigenciaPai, decl_.colunaPai);
}

// The flag tells the screen's own reader whether the user has just entered this parent, as
// saiuPai() passes, or the name is being read for display.
std::optional<LinhaCadastro> TfrmCadastroBase::lerPai(int pai, bool escolhido)
{
    if (decl_.lerPai)
        return decl_.lerPai(pai, escolhido);
    return BuscarCadastro(trgeral(), decl_.cadastroPai, pai);
}

// Reads the number as codigoDigitado() does: empty, not a number or too large gives 0, which
// callers treat as no parent.
int TfrmCadastroBase::paiDigitado() const
{
    if (!edtpai)
        return 0;
    bool ok = false;
    const int v = (QStringLiteral("0") + edtpai->codeEdit()->text().trimmed()).toInt(&ok);
    return ok ? v : 0;
}

void TfrmCadastroBase::limparComPai()
{
    // A new row waits for its parent: no code until one is typed.
    pai_ = QVariant();
    // Mode 1 with a null code: the number is drawn when a parent is entered, as it counts within
    // that parent.
    novaLinha(1, QVariant());
    codigoAoEntrar_ = edtCadastro->text();
    modoAoEntrar_ = ModoCadastro;
    if (isVisible())
        edtpai->codeEdit()->setFocus(Qt::OtherFocusReason);
    edtpai->codeEdit()->selectAll();
}

// Leaving the parent field has three outcomes: the stored row's own parent changes nothing,
// another parent for a stored row starts a new row, and a new row moves to the parent entered and
// takes its next code. A parent that is not found counts as none.
void TfrmCadastroBase::saiuPai()
{
    if (!query1->isActive())
        return;
    const int digitado = paiDigitado();
    std::optional<LinhaCadastro> linha;
    if (digitado >= 1)
        linha = lerPai(digitado, true);
    const QVariant pai = linha ? QVariant(linha->codigo) : QVariant();
    const bool novo = query1->state() == db::DatasetState::Insert;
    if (!novo && linha && linha->codigo == pai_.toInt()) {
        // The stored row's own parent: the row stays as it is.
        edtpai->setDescriptionText(linha->nome);
        return;
    }
    if (!novo) {
        // Another parent for a stored row: a new row of that parent with the
        // description typed, never the stored row under another key.
        dsquery->storeAll();
        const QVariant descricao =
            query1->hasField(decl_.descricao) ? query1->field(decl_.descricao).value() : QVariant();
        // pai_ must change before novaLinha() and ProximoCodigoCadastro(), since both work with
        // the parent held there.
        pai_ = pai;
        novaLinha(linha ? 1 : 0, linha ? QVariant(ProximoCodigoCadastro()) : QVariant());
        if (descricao.isValid() && query1->hasField(decl_.descricao)) {
            query1->field(decl_.descricao).setValue(descricao);
            dsquery->reload();
        }
    } else {
        // Typed values are stored in the row before its key changes, so the reload below brings
        // them back to the controls.
        dsquery->storeAll();
        pai_ = pai;
        {
            ui::LoadingGuard guarda(*dsquery);
            query1->field(decl_.colunaPai).setValue(pai);
            query1->field(decl_.chave).setValue(linha ? QVariant(ProximoCodigoCadastro()) : QVariant());
        }
        // Without a parent the row has no code and mode 0, so no number is drawn for it.
        ModoCadastro = linha ? 1 : 0;
        dsquery->reload();
    }
    edtpai->setDescriptionText(linha ? linha->nome : QString());
    codigoAoEntrar_ = edtCadastro->text();
    modoAoEntrar_ = ModoCadastro;
}

void TfrmCadastroBase::entrouCodigoComPai()
{
    // Entering the code always starts a new row of the parent shown, with
    // the parent's next code.
    const int proximo = pai_.toInt() >= 1 ? ProximoCodigoCadastro() : 0;
    // With no parent, or no number to give, the new row stays without a code; otherwise the next
    // number goes in as mode 2.
    if (pai_.toInt() < 1 || proximo < 1) {
        pai_ = QVariant();
        novaLinha(1, QVariant());
    } else {
        novaLinha(2, proximo);
    }
    codigoAoEntrar_ = edtCadastro->text();
    digitou_ = false;
    modoAoEntrar_ = ModoCadastro;
    selecionarCodigo();
}

void TfrmCadastroBase::carregar(const QVariant& pai, const QVariant& codigo)
{
    // The parent is set before the row is loaded, because reabrir() binds pai_ as part of the key.
    // A value below 1 becomes null, which matches no row.
    pai_ = pai.toInt() >= 1 ? pai : QVariant();
    carregar(codigo);
}

// Chooses between two lookups: the general one over the rows of the different parents, and the one
// limited to the parent typed. The description typed goes along as search text when a parent is
// given.
void TfrmCadastroBase::pesquisarComPai()
{
    const int pai = paiDigitado();
    // The lookup of every row opens first, while no parent is typed, and
    // where the screen has no lookup of one parent's rows.
    const bool geral = abrindo_ || pai < 1 || decl_.classeConsulta.isEmpty();
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.permiteNovo = PermiteNovoCadastro;
    if (!abrindo_ && pai >= 1) {
        pedido.grupo = pai;
        if (edtdescricao)
            pedido.texto = edtdescricao->text();
    }
    if (!geral)
        pedido.indiceNome = decl_.indiceNome;
    RespostaPesquisa resposta;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        const QString classe = geral ? decl_.classeConsultaGeral : decl_.classeConsulta;
        resposta = Pesquisar(pedido, [classe] { AbrirFormulario(classe, nullptr, true); });
    }
    ultimaPesquisa_ = resposta;
    escolheuNaPesquisa_ = resposta.escolheu();
    // The row chosen takes the place of the one shown: what was typed there
    // is asked about first, as without a parent.
    if (escolheuNaPesquisa_ && deixarLinha()) {
        // In the general lookup the parent comes with the answer, in its group; otherwise it is
        // the one typed. The code alone would not identify the row.
        carregar(geral ? QVariant(resposta.grupo) : QVariant(pai), resposta.codigo);
        ModoCadastro = 0;
    }
    QWidget* foco = focusWidget();
    if (foco == edtdescricao && edtdescricao)
        edtdescricao->selectAll();
    else
        selecionarCodigo();
}

// The log note is the declared prefix followed by the parent's name and code, as in "NAME ( 5 )";
// it is empty for screens without a parent or a prefix.
QString TfrmCadastroBase::observacaoLog() const
{
    if (!temPai() || decl_.observacaoPai.isEmpty())
        return {};
    return decl_.observacaoPai + edtpai->descriptionText().trimmed() + QStringLiteral(" ( ") + pai_.toString() +
           QStringLiteral(" )");
}

// ---- Lifecycle -------------------------------------------------------------------

void TfrmCadastroBase::screenRefused()
{
    // The flag is a global set for the screen about to open; a screen that is refused has to clear
    // it as well, or the next screen would take it for its own.
    PermiteNovoCadastro = false;
}

// Completes the SQL and the layout, then finds the first row: through the lookup when new records
// are allowed and the declaration opens with it, else through iniciarRegistro().
void TfrmCadastroBase::screenShown()
{
    montar();
    prepareLayout();
    if (PermiteNovoCadastro && decl_.abreComConsulta) {
        // While this is set, pesquisar() uses the limits for opening and pesquisarComPai() the
        // general lookup. It is reset on an exception too, or later lookups would go on behaving
        // as the first.
        abrindo_ = true;
        try {
            pesquisar();
        } catch (...) {
            abrindo_ = false;
            throw;
        }
        abrindo_ = false;
        const bool escolheu = escolheuNaPesquisa_;
        const RespostaPesquisa r = ultimaPesquisa_;
        if (!escolheu) {
            // Closing the lookup without a choice means either "new", which starts a cleared row,
            // or giving up, which closes the screen. The close waits for the event loop, as the
            // screen is still being shown.
            if (r.novoSolicitado) {
                limpar();
            } else {
                PermiteNovoCadastro = false;
                QTimer::singleShot(0, this, &QWidget::close);
                return;
            }
        }
    } else {
        iniciarRegistro();
    }
    PermiteNovoCadastro = false;
}

// Runs once. The labels are marked last, because prepararTela() is where a screen can still add
// fields and requirements.
void TfrmCadastroBase::prepareLayout()
{
    if (preparada_)
        return;
    preparada_ = true;
    botoesNoFimDaOrdem();
    prepararTela();
    marcarRotulosObrigatorios();
}

void TfrmCadastroBase::botoesNoFimDaOrdem() { BotoesNoFimDaOrdem(this, btnGravar); }

bool TfrmCadastroBase::screenMayClose()
{
    return deixarLinha(true);
}

// Closing leaves nothing pending: the edit is cancelled, the dataset closed, and both transactions
// are rolled back if still open. What was saved has been committed by then.
void TfrmCadastroBase::screenClosing()
{
    ui::LoadingGuard guarda(*dsquery);
    if (query1->isEditing())
        query1->cancel();
    query1->close();
    if (trquery1->isActive())
        trquery1->rollback();
    if (trgeral_ && trgeral_->isActive())
        trgeral_->rollback();
}

// ---- Field helpers ------------------------------------------------------------------

void TfrmCadastroBase::adicionarCampo(const QString& rotulo, QWidget* campo)
{
    formularioAtual()->addRow(rotulo, campo);
}

// Groups do not nest: an open one is closed first. The box is added to the form before destino_ is
// switched, or it would be put inside itself; fields added afterwards go into the group until
// fecharGrupo().
QGroupBox* TfrmCadastroBase::adicionarGrupo(const QString& titulo)
{
    fecharGrupo();
    auto* grupo = new QGroupBox(titulo, this);
    auto* campos = new QFormLayout(grupo);
    formularioAtual()->addRow(grupo);
    destinoForaDoGrupo_ = destino_;
    destino_ = campos;
    grupoAberto_ = true;
    return grupo;
}

void TfrmCadastroBase::fecharGrupo()
{
    if (!grupoAberto_)
        return;
    destino_ = destinoForaDoGrupo_;
    grupoAberto_ = false;
}

// For a widget that should take the spare height, such as a grid: it goes right below the form
// with a stretch of 1. When the root layout is of another kind, it becomes a normal row of the
// form.
void TfrmCadastroBase::adicionarAbaixoDoFormulario(QWidget* campo)
{
    auto* raiz = qobject_cast<QVBoxLayout*>(layout());
    if (!raiz) {
        adicionarCampo(QString(), campo);
        return;
    }
    raiz->insertWidget(raiz->indexOf(form_) + 1, campo, 1);
    // The spacer above the buttons no longer takes the spare height.
    for (int i = 0; i < raiz->count(); ++i)
        if (raiz->itemAt(i)->spacerItem())
            raiz->setStretch(i, 0);
}

ui::DataLineEdit* TfrmCadastroBase::adicionarTexto(const QString& rotulo, const QString& coluna, ui::CharCase caixa)
{
    auto* e = new ui::DataLineEdit(this);
    // Object names follow the column: DESCRICAO gives "edtdescricao". Code that finds a field by
    // name depends on this pattern.
    e->setObjectName(QStringLiteral("edt") + coluna.toLower());
    e->setCharCase(caixa);
    e->bind(dsquery, coluna);
    formularioAtual()->addRow(rotulo, e);
    return e;
}

// Moves a field, with its caption, from its own row to the end of another field's row. Nothing
// happens when one of them is not in the current form or both share a row already. More fields can
// be joined to the same row by calling it again.
void TfrmCadastroBase::juntarNaLinha(QWidget* campo, QWidget* seguinte)
{
    QFormLayout* form = formularioAtual();
    // The widget of the form's row that holds a field (the field itself, its
    // lookup box, or the row it was already joined to).
    const auto naLinha = [this, form](QWidget* w, int& linha) {
        QFormLayout::ItemRole papel;
        for (linha = -1; w && w != this; w = w->parentWidget()) {
            form->getWidgetPosition(w, &linha, &papel);
            if (linha >= 0)
                return w;
        }
        return static_cast<QWidget*>(nullptr);
    };
    int linha = -1, linhaSeguinte = -1;
    QWidget* noForm = naLinha(campo, linha);
    QWidget* seguinteNoForm = naLinha(seguinte, linhaSeguinte);
    if (!noForm || !seguinteNoForm || linha == linhaSeguinte)
        return;
    QString rotuloSeguinte;
    // takeRow() removes the row without deleting its widgets. The old caption is deleted after its
    // text was read, while for the field just the layout item goes, as the widget is used again
    // below.
    const QFormLayout::TakeRowResult tirada = form->takeRow(linhaSeguinte);
    if (tirada.labelItem) {
        if (auto* r = qobject_cast<QLabel*>(tirada.labelItem->widget()))
            rotuloSeguinte = r->text();
        delete tirada.labelItem->widget();
        delete tirada.labelItem;
    }
    delete tirada.fieldItem;
    // Taking out a row above shifts the target up: with the field in row 5 and the other in row 3,
    // the field is now in row 4.
    if (linhaSeguinte < linha)
        --linha;
    // The property marks a box made here, so a row that merely has a horizontal layout of its own,
    // such as a field with its lookup button, is not taken for a joined one.
    auto* h = noForm->property("linhaJuntada").toBool() ? qobject_cast<QHBoxLayout*>(noForm->layout()) : nullptr;
    if (!h) {
        QLayoutItem* item = form->itemAt(linha, QFormLayout::FieldRole);
        auto* caixa = new QWidget(this);
        caixa->setProperty("linhaJuntada", true);
        h = new QHBoxLayout(caixa);
        h->setContentsMargins(0, 0, 0, 0);
        // The field's layout item is removed and deleted before the widget enters the new box,
        // since the form cell must be empty for the box to take it.
        form->removeItem(item);
        delete item;
        h->addWidget(noForm, 1);
        // What the fields cannot take (dates, short codes at their widest)
        // stays at the end of the row: they keep together at its left, with
        // their captions beside them.
        h->addStretch(0);
        form->setWidget(linha, QFormLayout::FieldRole, caixa);
    }
    auto* rotulo = new QLabel(rotuloSeguinte, h->parentWidget());
    rotulo->setSizePolicy(QSizePolicy::Maximum, rotulo->sizePolicy().verticalPolicy());
    rotulo->setBuddy(seguinte);
    // The last item is the stretch, so both are inserted just before it: first the caption, then
    // the field, which therefore lands after the caption.
    h->insertWidget(h->count() - 1, rotulo);
    h->insertWidget(h->count() - 1, seguinteNoForm, 1);
}

// Searches the rows of the root layout for the one that holds depoisDe and puts the new button
// right after it. depoisDe has to be in such a row, or the button gets no place in the layout.
QPushButton* TfrmCadastroBase::adicionarBotao(const QString& texto, const QString& nome, QPushButton* depoisDe)
{
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    if (QLayout* raiz = btnGravar->parentWidget()->layout())
        for (int i = 0; i < raiz->count(); ++i)
            if (auto* linha = qobject_cast<QBoxLayout*>(raiz->itemAt(i)->layout());
                linha && linha->indexOf(depoisDe) >= 0) {
                linha->insertWidget(linha->indexOf(depoisDe) + 1, b);
                break;
            }
    return b;
}

// Returns the line edit and hands the button back through the reference. The edit's parent is the
// box that holds both, and that is what callers add to the form.
ui::DataLineEdit* TfrmCadastroBase::campoComPesquisa(const QString& coluna, QToolButton*& botao)
{
    auto* linha = new QWidget(this);
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    auto* e = new ui::DataLineEdit(linha);
    e->setObjectName(QStringLiteral("edt") + coluna.toLower());
    e->setCharCase(ui::CharCase::Upper);
    e->bind(dsquery, coluna);
    botao = botaoPequeno(QStringLiteral("..."), QStringLiteral("Abre tela de consulta"), linha);
    h->addWidget(e);
    h->addWidget(botao);
    return e;
}

ui::DataLineEdit* TfrmCadastroBase::adicionarTextoPesquisa(const QString& rotulo, const QString& coluna)
{
    QToolButton* botao = nullptr;
    ui::DataLineEdit* e = campoComPesquisa(coluna, botao);
    formularioAtual()->addRow(rotulo, e->parentWidget());
    // The action's name carries the column, so several such fields have actions of their own; F4
    // is tied to this edit and opens the screen's own lookup.
    declareAction(QStringLiteral("pesquisar_") + coluna.toLower(),
                  {[this](ui::Trigger) { pesquisar(); }, botao, Qt::Key_F4, false, false, e});
    return e;
}

ui::DataCheckBox* TfrmCadastroBase::adicionarMarcador(const QString& texto, const QString& coluna)
{
    auto* c = new ui::DataCheckBox(texto, this);
    c->setObjectName(QStringLiteral("ck") + coluna.toLower());
    c->bind(dsquery, coluna);
    // The row has an empty label because the caption belongs to the box itself.
    formularioAtual()->addRow(QString(), c);
    return c;
}

ui::DataMemo* TfrmCadastroBase::adicionarMemo(const QString& rotulo, const QString& coluna)
{
    auto* m = new ui::DataMemo(this);
    // The prefix differs by kind of control: "mm" for memos and "ck" for check boxes, against
    // "edt" for edits.
    m->setObjectName(QStringLiteral("mm") + coluna.toLower());
    m->bind(dsquery, coluna);
    formularioAtual()->addRow(rotulo, m);
    return m;
}

// ---- The simple code-and-description screen ---------------------------------------

TfrmCadastroSimples::TfrmCadastroSimples(const QString& nomeFormulario, const QString& titulo,
                                         DeclaracaoCadastro declaracao, QWidget* parent)
    : TfrmCadastroBase(nomeFormulario, titulo, std::move(declaracao), parent)
{
}

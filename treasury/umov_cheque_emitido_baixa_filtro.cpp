/*
 * Lets the user narrow the list of issued cheques by supplier, issue dates and due dates. The
 * dialog does not return its choices: it writes them to shared values, which
 * FiltroChequeEmitidoAtual turns into the structure the list reads. On showing, the fields are
 * rebuilt from those values; "Filtrar" checks everything, stores it and accepts, while "Sair"
 * rejects and leaves the stored filter alone. Dates change form on the way, day first on screen
 * and month first in the shared values, so each side has its own parser.
 */
#include "treasury/umov_cheque_emitido_baixa_filtro.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Reads a stored date, month first: "03/04/2024" is 4 March here but 3 April in a field of the
// dialog. Empty text gives an invalid QDate, which stands for no limit.
QDate dataFiltroEmitido(const QString& mesDiaAno) { return QDate::fromString(mesDiaAno, QStringLiteral("MM/dd/yyyy")); }

// Reads a date as typed, day first. A field left blank or an impossible day such as 31/02/2024
// gives an invalid date, so one isValid() test covers both.
QDate dataDigitadaFiltroEmitido(const QLineEdit* e)
{
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// The shared values outlive the dialog, so without this reset the next opening would start from
// the previous filter.
void ReiniciarFiltroChequeEmitido()
{
    FiltroFornecedorChequeEmitido = 0;
    FiltroEmissaoInicialChequeEmitido.clear();
    FiltroEmissaoFinalChequeEmitido.clear();
    FiltroVencimentoInicialChequeEmitido.clear();
    FiltroVencimentoFinalChequeEmitido.clear();
}

// Returns a copy built at the time of the call; a filter stored later is seen only by calling it
// again.
FiltroChequesEmitidos FiltroChequeEmitidoAtual()
{
    FiltroChequesEmitidos f;
    f.fornecedor = FiltroFornecedorChequeEmitido;
    f.emissaoInicial = dataFiltroEmitido(FiltroEmissaoInicialChequeEmitido);
    f.emissaoFinal = dataFiltroEmitido(FiltroEmissaoFinalChequeEmitido);
    f.vencimentoInicial = dataFiltroEmitido(FiltroVencimentoInicialChequeEmitido);
    f.vencimentoFinal = dataFiltroEmitido(FiltroVencimentoFinalChequeEmitido);
    return f;
}

// Builds the three rows with their value fields hidden and wires them to the checkboxes. The
// remembered filter is not read here but in screenShown.
Tfrmmov_cheque_emitido_baixa_filtro::Tfrmmov_cheque_emitido_baixa_filtro(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_cheque_emitido_baixa_filtro"), parent)
{
    setWindowTitle(QStringLiteral("Filtro dos Cheques Emitidos..."));
    // Part of the screen that opened it: no access check of its own.
    setChecksAccess(false);
    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Opções de Filtro"), this);
    auto* grade = new QGridLayout(grupo);
    auto novoEdit = [grupo](const char* nome, bool data) {
        auto* e = new QLineEdit(grupo);
        e->setObjectName(QString::fromLatin1(nome));
        if (data) {
            // The mask keeps its slashes in text(), so a blank date reads "//" and isEmpty() is
            // false. Test a date field by parsing it, not by its length.
            e->setInputMask(QStringLiteral("99/99/9999;_"));
            e->setFixedWidth(95);
        }
        // Matches the unticked checkbox: toggled fires only on a change, so ligar would not hide
        // the field at the start.
        e->setVisible(false);
        return e;
    };
    ckfornecedor = new QCheckBox(QStringLiteral("Fornecedor"), grupo);
    ckfornecedor->setObjectName(QStringLiteral("ckfornecedor"));
    edtfornecedor = novoEdit("edtfornecedor", false);
    edtfornecedor->setAlignment(Qt::AlignRight);
    edtfornecedor->setFixedWidth(80);
    auto* btnfornecedor = new QToolButton(grupo);
    btnfornecedor->setText(QStringLiteral("..."));
    btnfornecedor->setVisible(false);
    edtnome_fornecedor = novoEdit("edtnome_fornecedor", false);
    edtnome_fornecedor->setReadOnly(true);
    edtnome_fornecedor->setFocusPolicy(Qt::NoFocus);
    edtnome_fornecedor->setMinimumWidth(320);
    ckemissao = new QCheckBox(QStringLiteral("Emissão"), grupo);
    ckemissao->setObjectName(QStringLiteral("ckemissao"));
    edtemissao_inicial = novoEdit("edtemissao_inicial", true);
    edtemissao_final = novoEdit("edtemissao_final", true);
    ckvencimento = new QCheckBox(QStringLiteral("Vencimento"), grupo);
    ckvencimento->setObjectName(QStringLiteral("ckvencimento"));
    edtvencimento_inicial = novoEdit("edtvencimento_inicial", true);
    edtvencimento_final = novoEdit("edtvencimento_final", true);
    grade->addWidget(ckfornecedor, 0, 0);
    grade->addWidget(edtfornecedor, 0, 1);
    grade->addWidget(btnfornecedor, 0, 2);
    grade->addWidget(edtnome_fornecedor, 0, 3, 1, 2);
    grade->addWidget(ckemissao, 1, 0);
    grade->addWidget(edtemissao_inicial, 1, 1);
    grade->addWidget(edtemissao_final, 1, 3);
    grade->addWidget(ckvencimento, 2, 0);
    grade->addWidget(edtvencimento_inicial, 2, 1);
    grade->addWidget(edtvencimento_final, 2, 3);
    raiz->addWidget(grupo);
    auto* botoes = new QHBoxLayout;
    auto* btnfiltrar = new QPushButton(QStringLiteral("Filtrar"), this);
    // screenShown finds the button by this name to give it the focus.
    btnfiltrar->setObjectName(QStringLiteral("btnfiltrar"));
    auto* btnlimpar = new QPushButton(QStringLiteral("Limpar"), this);
    btnlimpar->setObjectName(QStringLiteral("btnlimpar"));
    auto* btnsair = new QPushButton(QStringLiteral("Sair"), this);
    btnsair->setObjectName(QStringLiteral("btnsair"));
    botoes->addStretch();
    botoes->addWidget(btnfiltrar);
    botoes->addWidget(btnlimpar);
    botoes->addWidget(btnsair);
    raiz->addLayout(botoes);
    // "Filtrar" leaves the field being typed in first: a supplier it refuses
    // there stops the filter, told once.
    declareAction(QStringLiteral("filtrar"), {[this](ui::Trigger) { btnfiltrarClick(); }, btnfiltrar, 0, false, true});
    connect(btnlimpar, &QPushButton::clicked, this, &Tfrmmov_cheque_emitido_baixa_filtro::btnlimparClick);
    connect(btnsair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    connect(btnfornecedor, &QToolButton::clicked, this, [this] { pesquisarFornecedor(); });
    // The result is dropped here; btnfiltrarClick asks again, through SemCodigoRecusado, whether a
    // refused code is still standing.
    connect(edtfornecedor, &QLineEdit::editingFinished, this, [this] { lerFornecedor(); });

    // Ties a checkbox to its row: ticking shows the widgets and focuses the first, so the field to
    // type in must head the list. Unticking also clears the line edits, so a hidden row holds no
    // old value; the cast skips the tool button, which has no text. The list is captured by value
    // because it must outlive the constructor.
    auto ligar = [this](QCheckBox* ck, QList<QWidget*> edits) {
        connect(ck, &QCheckBox::toggled, this, [edits](bool marcado) {
            for (QWidget* w : edits) {
                if (auto* e = qobject_cast<QLineEdit*>(w); e && !marcado)
                    e->clear();
                w->setVisible(marcado);
            }
            if (marcado)
                edits.first()->setFocus();
        });
    };
    ligar(ckfornecedor, {edtfornecedor, btnfornecedor, edtnome_fornecedor});
    ligar(ckemissao, {edtemissao_inicial, edtemissao_final});
    ligar(ckvencimento, {edtvencimento_inicial, edtvencimento_final});
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisarFornecedor(); }, false, edtfornecedor});
    keys().addAction({Qt::Key_F3, Qt::NoModifier,
                      [this] {
                          FornecedorAtual = 0;
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcad_fornecedor"), nullptr, true);
                      },
                      false, edtfornecedor});
    btnfiltrar->setDefault(true);
    btnfiltrar->setFocus();
}

// Ticking the box is what makes a row visible, so only rows with a stored value appear. A
// remembered supplier that is no longer accepted is emptied while its box stays ticked, and
// "Filtrar" then asks for a supplier.
void Tfrmmov_cheque_emitido_baixa_filtro::screenShown()
{
    if (FiltroFornecedorChequeEmitido > 0) {
        ckfornecedor->setChecked(true);
        edtfornecedor->setText(QString::number(FiltroFornecedorChequeEmitido));
        lerFornecedor(false);
    }
    // Testing the start date is enough, because btnfiltrarClick stores both ends of a range or
    // neither.
    auto mostrar = [](QCheckBox* ck, QLineEdit* inicial, QLineEdit* final_, const QString& de, const QString& ate) {
        if (de.isEmpty())
            return;
        ck->setChecked(true);
        inicial->setText(dataFiltroEmitido(de).toString(QStringLiteral("dd/MM/yyyy")));
        final_->setText(dataFiltroEmitido(ate).toString(QStringLiteral("dd/MM/yyyy")));
    };
    mostrar(ckemissao, edtemissao_inicial, edtemissao_final, FiltroEmissaoInicialChequeEmitido,
            FiltroEmissaoFinalChequeEmitido);
    mostrar(ckvencimento, edtvencimento_inicial, edtvencimento_final, FiltroVencimentoInicialChequeEmitido,
            FiltroVencimentoFinalChequeEmitido);
    // Each box ticked above moved the focus to its own row; this brings it back to the button.
    if (auto* b = findChild<QPushButton*>(QStringLiteral("btnfiltrar")))
        b->setFocus();
}

// An empty field counts as accepted here, since leaving it blank is no error while typing;
// btnfiltrarClick is what refuses a ticked row without a supplier.
bool Tfrmmov_cheque_emitido_baixa_filtro::lerFornecedor(bool digitado)
{
    if (edtfornecedor->text().trimmed().isEmpty()) {
        edtnome_fornecedor->clear();
        return true;
    }
    bool ok = false;
    const int codigo = edtfornecedor->text().trimmed().toInt(&ok);
    db::Transaction tr(dm->Interbase, db::readCommitted());
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, NOME, INATIVO FROM FORNECEDOR WHERE EMPRESA = :EMPRESA AND "
                                   "CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    // Text that is no number, such as "12a", searches for code 0, and existe then needs ok and a
    // positive code, so a row found under 0 would not count.
    q.setInt("CADASTRO", ok ? codigo : 0);
    q.open();
    const bool existe = ok && codigo > 0 && !q.isEmpty();
    const QString nome = existe ? q.field("NOME").asString() : QString();
    const bool inativo = existe && q.field("INATIVO").asString() == QStringLiteral("2");
    // The name and the status are copied out first, so the transaction is over before a message
    // can wait for the user.
    tr.commit();
    if (existe && !inativo) {
        edtnome_fornecedor->setText(nome);
        return true;
    }
    // Only a typed unknown code is handed on and kept in the field. A remembered one, or an
    // inactive supplier in either case, falls through to the clearing below.
    if (!existe && digitado)
        return CodigoDigitadoNoCampo(edtfornecedor, edtnome_fornecedor, QStringLiteral("Fornecedor"), std::nullopt);
    edtfornecedor->clear();
    edtnome_fornecedor->clear();
    if (inativo)
        MensagemAtencao(QStringLiteral("O fornecedor %1\nEstá configurado como Inativo. Verifique...").arg(nome));
    return false;
}

// The chosen code goes through lerFornecedor like a typed one, so an inactive supplier is refused
// here too. Giving up the search leaves the field as it was.
void Tfrmmov_cheque_emitido_baixa_filtro::pesquisarFornecedor()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXNOME_FORNECEDOR");
    pedido.indiceAlternativo = QStringLiteral("IDXFANTASIA_FORNECEDOR");
    pedido.texto = edtnome_fornecedor->text();
    RespostaPesquisa r;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_fornecedor"), nullptr, true); });
    }
    if (r.escolheu() && r.codigo > 0) {
        edtfornecedor->setText(QString::number(r.codigo));
        lerFornecedor();
    }
}

// Every check comes before the first store, so a refusal leaves the previous filter whole.
void Tfrmmov_cheque_emitido_baixa_filtro::btnfiltrarClick()
{
    if (ckfornecedor->isChecked() && edtfornecedor->text().trimmed().isEmpty()) {
        MensagemAtencao(QStringLiteral("O fornecedor não foi informado. Verifique..."));
        edtfornecedor->setFocus();
        return;
    }
    if (ckfornecedor->isChecked() && !SemCodigoRecusado(*this))
        return;
    struct Par {
        QCheckBox* ck;
        QLineEdit* inicial;
        QLineEdit* final_;
        QString erroInicial, erroFinal;
    };
    const Par pares[] = {
        {ckemissao, edtemissao_inicial, edtemissao_final,
         QStringLiteral("Emissão inicial não informada ou inválida. Verifique..."),
         QStringLiteral("Emissão final não informada ou inválida. Verifique...")},
        {ckvencimento, edtvencimento_inicial, edtvencimento_final,
         QStringLiteral("Vencimento não informado ou inválido. Verifique..."),
         QStringLiteral("Vencimento final não informado ou inválido. Verifique...")},
    };
    // Stops at the first bad date, in the order shown on screen, with one message and the focus on
    // that field. Unticked rows are not checked.
    for (const Par& p : pares) {
        if (!p.ck->isChecked())
            continue;
        for (auto [edit, erro] : {std::pair{p.inicial, p.erroInicial}, std::pair{p.final_, p.erroFinal}})
            if (!dataDigitadaFiltroEmitido(edit).isValid()) {
                MensagemAtencao(erro);
                edit->setFocus();
                return;
            }
    }
    FiltroFornecedorChequeEmitido = ckfornecedor->isChecked() ? edtfornecedor->text().trimmed().toInt() : 0;
    // Turns the typed form into the stored one: 25/12/2024 becomes "12/25/2024". An unticked row
    // stores empty text, which removes a range kept from before.
    auto guardar = [](const Par& p, QString& de, QString& ate) {
        de = p.ck->isChecked() ? dataDigitadaFiltroEmitido(p.inicial).toString(QStringLiteral("MM/dd/yyyy")) : QString();
        ate = p.ck->isChecked() ? dataDigitadaFiltroEmitido(p.final_).toString(QStringLiteral("MM/dd/yyyy")) : QString();
    };
    // The indexes follow the order of pares: issue dates first, due dates second.
    guardar(pares[0], FiltroEmissaoInicialChequeEmitido, FiltroEmissaoFinalChequeEmitido);
    guardar(pares[1], FiltroVencimentoInicialChequeEmitido, FiltroVencimentoFinalChequeEmitido);
    accept();
}

// Empties the dialog only. The shared values change when "Filtrar" is pressed, so "Limpar"
// followed by "Sair" keeps the old filter.
void Tfrmmov_cheque_emitido_baixa_filtro::btnlimparClick()
{
    for (QCheckBox* ck : {ckfornecedor, ckemissao, ckvencimento})
        ck->setChecked(false);
    // Unticking already clears a row that was ticked; this also covers rows whose box did not
    // change.
    for (QLineEdit* e : {edtfornecedor, edtnome_fornecedor, edtemissao_inicial, edtemissao_final,
                         edtvencimento_inicial, edtvencimento_final})
        e->clear();
}

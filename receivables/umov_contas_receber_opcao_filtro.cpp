/*
 * Collects the conditions for listing receivables and leaves them in the global
 * FiltroContasReceber when the user confirms. Showing the screen empties both the fields and that
 * global. Leaving a code field, or picking from a search, looks its description up in the
 * database, and a code that finds none is refused at the field. Confirming goes ahead only when no
 * code stands refused; it then gathers the raw field contents into a FiltroReceber, turns them
 * into conditions and accepts the dialog.
 */
#include "receivables/umov_contas_receber_opcao_filtro.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "receivables/campos_receber.h"
#include "frames/protocolo_pesquisa.h"
#include "receivables/globais_receber.h"
#include "receivables/regras_receber.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/data_controls.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Reads one text column of the row with this code in the current company. A missing row gives an
// empty string, which both callers take as "not on file"; a row whose text is empty is therefore
// refused as well.
QString descricaoCodigoFiltro(const QString& tabela, const QString& coluna, int codigo)
{
    db::Transaction tr(dm->Interbase);
    // tabela and coluna are the program's own constants.
    db::Query q(tr, QStringLiteral("SELECT %1 FROM %2 WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO")
                        .arg(coluna, tabela));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", codigo);
    q.open();
    // The text is taken out before the commit, while the query's transaction is still open.
    const QString r = q.isEmpty() ? QString() : q.field(0).asString();
    tr.commit();
    return r;
}

} // namespace

Tfrmmov_contas_receber_opcao_filtro::Tfrmmov_contas_receber_opcao_filtro(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_contas_receber_opcao_filtro"), parent)
{
    setObjectName(QStringLiteral("frmmov_contas_receber_opcao_filtro"));
    setWindowTitle(QStringLiteral("Opção de Filtro das Contas a Receber..."));
    // Part of the receivables list, which ran the check.
    setChecksAccess(false);
    auto* layout = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral(" Opções de Filtro "), this);
    auto* form = new QFormLayout(grupo);
    // Every field made here gets this screen as event filter, which is how F3, F4 and the
    // navigation keys reach eventFilter whichever field has the focus.
    auto campo = [&](const QString& nome, bool digitos, int largura) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        // At most nine digits, so the largest entry, 999999999, still fits the int that toInt
        // returns. Ten digits could pass 2147483647, and toInt would then give 0, the same as a
        // blank field.
        if (digitos)
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), e));
        e->setMaximumWidth(largura);
        e->installEventFilter(this);
        return e;
    };
    auto par = [&](QWidget* a, QWidget* b) {
        auto* w = new QWidget(this);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a);
        h->addWidget(b);
        return w;
    };
    edtnumero_documento = campo(QStringLiteral("edtnumero_documento"), true, 100);
    edtcliente = campo(QStringLiteral("edtcliente"), true, 80);
    edtnome_cliente = campo(QStringLiteral("edtnome_cliente"), false, 400);
    // Filled by the lookup of the code and never typed in; without focus, Tab passes over it. The
    // searches also start from the text it holds.
    edtnome_cliente->setReadOnly(true);
    edtnome_cliente->setFocusPolicy(Qt::NoFocus);
    // With this mask an untouched date reads as "//", not as an empty string, and filtrar hands it
    // on in that form.
    const auto mascaraData = [](QLineEdit* e) { e->setInputMask(QStringLiteral("99/99/9999;_")); };
    edtdata_emissao_inicial = campo(QStringLiteral("edtdata_emissao_inicial"), false, 100);
    edtdata_emissao_final = campo(QStringLiteral("edtdata_emissao_final"), false, 100);
    edtdata_vencimento_inicial = campo(QStringLiteral("edtdata_vencimento_inicial"), false, 100);
    edtdata_vencimento_final = campo(QStringLiteral("edtdata_vencimento_final"), false, 100);
    for (QLineEdit* e : {edtdata_emissao_inicial, edtdata_emissao_final, edtdata_vencimento_inicial, edtdata_vencimento_final})
        mascaraData(e);
    edtvalor_parcela = campo(QStringLiteral("edtvalor_parcela"), false, 120);
    edtvalor_parcela->setAlignment(Qt::AlignRight);
    ui::takesTypedNumber(edtvalor_parcela, QStringLiteral("Valor da Parcela"));
    edtsituacao = campo(QStringLiteral("edtsituacao"), true, 80);
    edtdescricao_situacao = campo(QStringLiteral("edtdescricao_situacao"), false, 400);
    edtdescricao_situacao->setReadOnly(true);
    edtdescricao_situacao->setFocusPolicy(Qt::NoFocus);
    form->addRow(QStringLiteral("Número Documento"), edtnumero_documento);
    // The button takes no focus, so clicking it does not by itself count as leaving the code field
    // and does not start the lookup of a half-typed code.
    const auto botaoPesquisa = [&](const QString& nome, void (Tfrmmov_contas_receber_opcao_filtro::*pesquisar)()) {
        auto* b = new QToolButton(this);
        b->setObjectName(nome);
        b->setText(QStringLiteral("..."));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, pesquisar);
        return b;
    };
    btncliente = botaoPesquisa(QStringLiteral("btncliente"), &Tfrmmov_contas_receber_opcao_filtro::pesquisarCliente);
    btnsituacao = botaoPesquisa(QStringLiteral("btnsituacao"), &Tfrmmov_contas_receber_opcao_filtro::pesquisarSituacao);
    auto* cliente = par(edtcliente, btncliente);
    // par places only two widgets, so the name is added to its layout afterwards as the third:
    // code, button, name.
    cliente->layout()->addWidget(edtnome_cliente);
    form->addRow(QStringLiteral("Cliente"), cliente);
    form->addRow(QStringLiteral("Data de Emissão"), par(edtdata_emissao_inicial, edtdata_emissao_final));
    form->addRow(QStringLiteral("Data de Vencimento"), par(edtdata_vencimento_inicial, edtdata_vencimento_final));
    form->addRow(QStringLiteral("Valor da Parcela"), edtvalor_parcela);
    auto* situacao = par(edtsituacao, btnsituacao);
    situacao->layout()->addWidget(edtdescricao_situacao);
    form->addRow(QStringLiteral("Situação"), situacao);
    layout->addWidget(grupo);
    auto* botoes = new QHBoxLayout();
    const auto lista = BotoesReceber(this, botoes,
                                     {{QStringLiteral("Filtrar (F10)"), QStringLiteral("btnfiltrar")},
                                      {QStringLiteral("Limpar"), QStringLiteral("btnlimpar")},
                                      {QStringLiteral("Sair"), QStringLiteral("btnsair")}});
    // The positions follow the order of the captions given to BotoesReceber; reordering those
    // means changing these indexes too.
    btnfiltrar = lista[0];
    btnlimpar = lista[1];
    btnsair = lista[2];
    layout->addLayout(botoes);
    // F10 as the button: the field being typed in is left first, so its
    // code is looked up (or refused) before the conditions are built.
    declareAction(QStringLiteral("filtrar"), {[this](ui::Trigger) { filtrar(); }, btnfiltrar, Qt::Key_F10, false, true});
    connect(btnlimpar, &QPushButton::clicked, this, &Tfrmmov_contas_receber_opcao_filtro::limpar);
    connect(btnsair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    // The validator accepts an empty field, so editingFinished also comes when a code has been
    // erased, and the description beside it is handled again.
    connect(edtcliente, &QLineEdit::editingFinished, this, &Tfrmmov_contas_receber_opcao_filtro::saiuCliente);
    connect(edtsituacao, &QLineEdit::editingFinished, this, &Tfrmmov_contas_receber_opcao_filtro::saiuSituacao);
    resize(640, 300);
}

// The earlier filter is dropped as soon as the screen is shown, not when a new one is confirmed.
// Leaving with Sair therefore leaves FiltroContasReceber empty instead of restoring what it held
// before.
void Tfrmmov_contas_receber_opcao_filtro::screenShown()
{
    limpar();
}

// Clears every line edit found below this screen, the read-only descriptions included. That
// matters because clear() does not emit editingFinished, so the lookups do not run and would not
// empty them. The date masks stay in force.
void Tfrmmov_contas_receber_opcao_filtro::limpar()
{
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->clear();
    FiltroContasReceber.limpar();
    edtnumero_documento->setFocus();
}

// A blank field reads as 0 and skips the database. Blank, 0 and unknown codes all pass nullopt on
// to CodigoDigitadoNoCampo; only a customer found with a name passes a text.
void Tfrmmov_contas_receber_opcao_filtro::saiuCliente()
{
    const int codigo = edtcliente->text().toInt();
    const QString nome = codigo > 0 ? descricaoCodigoFiltro(QStringLiteral("CLIENTE"), QStringLiteral("NOME"), codigo)
                                    : QString();
    // One not on file is refused where it was typed (F3 registers it), so
    // the filter never leaves it out without a word.
    CodigoDigitadoNoCampo(edtcliente, edtnome_cliente, QStringLiteral("Cliente"),
                          nome.isEmpty() ? std::nullopt : std::optional<QString>(nome));
}

// Works as saiuCliente does, against SITUACAO_TITULO and its DESCRICAO column.
void Tfrmmov_contas_receber_opcao_filtro::saiuSituacao()
{
    const int codigo = edtsituacao->text().toInt();
    const QString d = codigo > 0
                          ? descricaoCodigoFiltro(QStringLiteral("SITUACAO_TITULO"), QStringLiteral("DESCRICAO"), codigo)
                          : QString();
    CodigoDigitadoNoCampo(edtsituacao, edtdescricao_situacao, QString::fromUtf8("Situação"),
                          d.isEmpty() ? std::nullopt : std::optional<QString>(d));
}

// Searches by name, with the fantasia index as the alternative, starting from the name now shown.
// A search left without a choice changes nothing in the fields.
void Tfrmmov_contas_receber_opcao_filtro::pesquisarCliente()
{
    PedidoPesquisa p;
    p.modo = QStringLiteral("n");
    p.indiceNome = QStringLiteral("IDXNOME_CLIENTE");
    p.indiceAlternativo = QStringLiteral("IDXFANTASIA_CLIENTE");
    p.texto = edtnome_cliente->text();
    RespostaPesquisa r;
    {
        // The inner block ends the life of restaurar as soon as the search returns, before the
        // answer is put in the field.
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(p, [] { AbrirFormulario(QStringLiteral("Tfrmcons_cliente"), nullptr, true); });
    }
    if (r.escolheu()) {
        edtcliente->setText(QString::number(r.codigo));
        // setText does not emit editingFinished, so the lookup is called by hand; otherwise the
        // new code would stand beside the old name.
        saiuCliente();
    }
}

// The same path as pesquisarCliente, but with a single index to search by.
void Tfrmmov_contas_receber_opcao_filtro::pesquisarSituacao()
{
    PedidoPesquisa p;
    p.modo = QStringLiteral("n");
    p.indiceNome = QStringLiteral("IDXDESCRICAO_SITUACAO_TITULO");
    p.texto = edtdescricao_situacao->text();
    RespostaPesquisa r;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(p, [] { AbrirFormulario(QStringLiteral("Tfrmcons_situacao_titulo"), nullptr, true); });
    }
    if (r.escolheu()) {
        edtsituacao->setText(QString::number(r.codigo));
        saiuSituacao();
    }
}

// With a refused code the method returns before touching the global, and the screen stays open for
// correction.
void Tfrmmov_contas_receber_opcao_filtro::filtrar()
{
    if (!SemCodigoRecusado(*this))
        return;
    FiltroReceber f;
    // Blank number and code fields become 0. With only document 123 typed, f holds numero 123,
    // cliente 0, situacao 0, the four dates as "//" and an empty valorParcela.
    f.numero = edtnumero_documento->text().toInt();
    f.cliente = edtcliente->text().toInt();
    f.emissaoInicial = edtdata_emissao_inicial->text();
    f.emissaoFinal = edtdata_emissao_final->text();
    f.vencimentoInicial = edtdata_vencimento_inicial->text();
    f.vencimentoFinal = edtdata_vencimento_final->text();
    ui::typedNumber(edtvalor_parcela); // told when it does not read, never left out of the filter unsaid
    f.valorParcela = edtvalor_parcela->text();
    f.situacao = edtsituacao->text().toInt();
    // The global is set before accept(), so the conditions are in place by the time the dialog
    // reports its result.
    FiltroContasReceber = CondicoesFiltroReceber(f);
    accept();
}

// Keys are offered first to NavegarCamposReceber, and one it takes goes no further. F3 and F4 are
// consumed on every filtered field, even where they open nothing, such as the dates. Other keys go
// to the base screen.
bool Tfrmmov_contas_receber_opcao_filtro::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return ui::Screen::eventFilter(objeto, evento);
    // The cast is valid only because other event types have already returned above.
    auto* k = static_cast<QKeyEvent*>(evento);
    if (NavegarCamposReceber(this, k))
        return true;
    switch (k->key()) {
    case Qt::Key_F4:
        if (objeto == edtcliente)
            pesquisarCliente();
        else if (objeto == edtsituacao)
            pesquisarSituacao();
        return true;
    case Qt::Key_F3:
        // F3 on the document number also opens the customer registration. Nothing is written back
        // to the field afterwards; a code registered there is looked up when its field is left.
        if (objeto == edtcliente || objeto == edtnumero_documento) {
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(QStringLiteral("Tfrmcad_cliente"), nullptr, true);
        } else if (objeto == edtsituacao) {
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(QStringLiteral("Tfrmcad_situacao_titulo"), nullptr, true);
        }
        return true;
    default:
        return ui::Screen::eventFilter(objeto, evento);
    }
}

/*
 * Collects the options for filtering payable titles and leaves the result in the global
 * FiltroPesquisa, which is how it reaches the caller. Showing the screen empties the fields and
 * that global; filtrar() then fills it from the typed texts and closes, while "Sair" empties it
 * again and closes. A supplier code is looked up when its field is left, and a refused one keeps
 * filtrar() from going on.
 */
#include "payables/umov_contas_pagar_opcao_filtro.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "receivables/campos_receber.h"
#include "services/globais.h"
#include "platform/ui/data_controls.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmmov_contas_pagar_opcao_filtro::Tfrmmov_contas_pagar_opcao_filtro(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_contas_pagar_opcao_filtro"), parent)
{
    setObjectName(QStringLiteral("frmmov_contas_pagar_opcao_filtro"));
    setWindowTitle(QStringLiteral("Opção de Filtro das Contas a Pagar..."));
    setChecksAccess(false);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    auto campo = [&](const QString& nome, int largura, bool leitura = false) {
        return CampoDialogoReceber(this, this, nome, largura, leitura);
    };
    auto par = [&](QWidget* a, QWidget* b) { return ParDeCamposReceber(this, a, b); };
    edtfornecedor = campo(QStringLiteral("edtfornecedor"), 80);
    // At most eight digits, and nine for the document number below; both limits fit in a 32-bit
    // int, the type QIntValidator works with.
    edtfornecedor->setValidator(new QIntValidator(0, 99999999, edtfornecedor));
    edtnome_fornecedor = campo(QStringLiteral("edtnome_fornecedor"), 360, true);
    edtdata_emissao_inicial = campo(QStringLiteral("edtdata_emissao_inicial"), 100);
    edtdata_emissao_final = campo(QStringLiteral("edtdata_emissao_final"), 100);
    edtdata_vencimento_inicial = campo(QStringLiteral("edtdata_vencimento_inicial"), 100);
    edtdata_vencimento_final = campo(QStringLiteral("edtdata_vencimento_final"), 100);
    // With this mask an untouched field does not read as an empty string: text() drops the blanks
    // but keeps the separators, giving "//". That is the text filtrar() passes on for a date left
    // out.
    for (QLineEdit* e : {edtdata_emissao_inicial, edtdata_emissao_final, edtdata_vencimento_inicial,
                         edtdata_vencimento_final})
        e->setInputMask(QStringLiteral("99/99/9999;_"));
    edtnumero_documento = campo(QStringLiteral("edtnumero_documento"), 100);
    edtnumero_documento->setValidator(new QIntValidator(0, 999999999, edtnumero_documento));
    edtvalor_parcela = campo(QStringLiteral("edtvalor_parcela"), 120);
    edtvalor_parcela->setAlignment(Qt::AlignRight);
    ui::takesTypedNumber(edtvalor_parcela, QStringLiteral("Valor da Parcela"));
    cbfatura = new QCheckBox(QStringLiteral("Fatura"), this);
    cbfatura->setObjectName(QStringLiteral("cbfatura"));
    form->addRow(QStringLiteral("Fornecedor"), par(edtfornecedor, edtnome_fornecedor));
    form->addRow(QStringLiteral("Data de Emissão"), par(edtdata_emissao_inicial, edtdata_emissao_final));
    form->addRow(QStringLiteral("Data de Vencimento"), par(edtdata_vencimento_inicial, edtdata_vencimento_final));
    form->addRow(QStringLiteral("Número Documento"), edtnumero_documento);
    form->addRow(QStringLiteral("Valor da Parcela"), edtvalor_parcela);
    form->addRow(QString(), cbfatura);
    layout->addLayout(form);
    auto* botoes = new QHBoxLayout();
    const auto lista = BotoesReceber(this, botoes,
                                     {{QStringLiteral("Filtrar (F10)"), QStringLiteral("btnfiltrar")},
                                      {QStringLiteral("Limpar"), QStringLiteral("btnlimpar")},
                                      {QStringLiteral("Sair"), QStringLiteral("btnsair")}});
    // The buttons come back in the order in which they were listed above, so the list and these
    // three indexes must change together.
    btnfiltrar = lista[0];
    btnlimpar = lista[1];
    btnsair = lista[2];
    layout->addLayout(botoes);
    // "Filtrar" (its button or F10) leaves the field being typed in first:
    // a code that field refuses stops the filter.
    declareAction(QStringLiteral("filtrar"),
                  {[this](ui::Trigger) { filtrar(); }, btnfiltrar, int(Qt::Key_F10), false, true});
    connect(btnlimpar, &QPushButton::clicked, this, [this] { limpar(); });
    // The filter is emptied before closing, so the caller finds no filter after "Sair".
    connect(btnsair, &QPushButton::clicked, this, [this] {
        FiltroPesquisa.limpar();
        close();
    });
    // Sent when Enter is pressed or the focus leaves the field, so the name beside the code is
    // refreshed without a button.
    connect(edtfornecedor, &QLineEdit::editingFinished, this, [this] { saiuFornecedor(); });
    resize(640, 300);
}

// Starting from an empty FiltroPesquisa means that a close which does not go through filtrar()
// leaves no filter from an earlier use.
void Tfrmmov_contas_pagar_opcao_filtro::screenShown()
{
    limpar();
}

void Tfrmmov_contas_pagar_opcao_filtro::limpar()
{
    // Takes in the supplier's name and the masked dates as well, since it goes through every line
    // edit of the screen; a new one is cleared without being named here.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->clear();
    cbfatura->setChecked(false);
    FiltroPesquisa.limpar();
    edtfornecedor->setFocus();
}

// Looks up a typed code and shows its name. An empty field counts as accepted, because the
// supplier is optional in the filter.
bool Tfrmmov_contas_pagar_opcao_filtro::saiuFornecedor()
{
    if (!edtfornecedor->text().trimmed().isEmpty())
        return LerCadastroNosCampos(cadastros::fornecedor(), edtfornecedor, edtnome_fornecedor,
                                    QStringLiteral("Fornecedor"));
    return true;
}

// Hands the fields over as typed; MontarFiltroPagar makes the filter out of the texts. When a code
// was refused it returns before FiltroPesquisa is touched, and the screen stays open.
void Tfrmmov_contas_pagar_opcao_filtro::filtrar()
{
    // A supplier not on file stops the filter where it was typed.
    if (!SemCodigoRecusado(*this))
        return;
    OpcoesFiltroPagar o;
    o.fornecedor = edtfornecedor->text();
    o.emissaoInicial = edtdata_emissao_inicial->text();
    o.emissaoFinal = edtdata_emissao_final->text();
    o.vencimentoInicial = edtdata_vencimento_inicial->text();
    o.vencimentoFinal = edtdata_vencimento_final->text();
    o.numeroDocumento = edtnumero_documento->text();
    ui::typedNumber(edtvalor_parcela); // told when it does not read, never left out of the filter unsaid
    o.valorParcela = edtvalor_parcela->text();
    o.fatura = cbfatura->isChecked();
    // Must be set before close(), as the caller may go on as soon as the screen is closed.
    FiltroPesquisa = MontarFiltroPagar(o);
    close();
}

bool Tfrmmov_contas_pagar_opcao_filtro::eventFilter(QObject* objeto, QEvent* evento)
{
    // The supplier's search (F4) and register (F3) answer in the document number field as well as
    // in the supplier's own.
    if (evento->type() == QEvent::KeyPress && (objeto == edtfornecedor || objeto == edtnumero_documento)) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_F4) {
            // A code put into the field by the program does not emit editingFinished, so the
            // lookup that leaving the field would do is called here.
            if (PesquisarNoCampo(cadastros::fornecedor(), edtfornecedor, edtnome_fornecedor, windowTitle()))
                saiuFornecedor();
            // The key counts as handled even when the search was left without a choice.
            return true;
        }
        if (k->key() == Qt::Key_F3) {
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(QStringLiteral("Tfrmcad_fornecedor"), nullptr, true);
            return true;
        }
    }
    // Reached by the other keys, and by F3 and F4 in other fields: field navigation has the first
    // say, then the base class.
    if (evento->type() == QEvent::KeyPress && NavegarCamposReceber(this, static_cast<QKeyEvent*>(evento)))
        return true;
    return ui::Screen::eventFilter(objeto, evento);
}

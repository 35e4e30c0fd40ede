/*
 * Asks short questions in modal dialogs and leaves the answers in the print globals.
 * EscolherDestinoImpressao and PerguntarQuantidadeCopias build a dialog on the stack, run it and
 * return the global it wrote, so an unanswered dialog has to leave 0 there. Both dialogs call
 * verTeclasPrimeiro once their controls exist, which routes the keys through the eventFilter of
 * their common base before the controls see them. The function-key help stands apart: a plain
 * QDialog that answers nothing and is created by name through the form registry.
 */
#include "frames/dialogos.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// These texts fill the combo box, select its entry and are compared on "&Ok", so all three uses
// must share the constants.
const QString papelCarta = QStringLiteral("Carta");
const QString papelA4 = QStringLiteral("Folha A4");

// autoDefault is off so that QDialog does not choose a button for Enter by itself; in the dialogs
// with the key filter, eventFilter decides what Enter does.
QPushButton* novoBotao(const QString& nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

} // namespace

void RegistrarTelasDialogos()
{
    // The registry calls this on its first use with its started flag already set, so the nested
    // call to RegistrarFormulario does not come back here.
    RegistrarFormulario(QStringLiteral("Tfrmajuda_tecla_funcao"), [] { return new Tfrmajuda_tecla_funcao; });
}

// ---------------------------------------------------------------------------

void DialogoCompartilhado::verTeclasPrimeiro()
{
    // The search is recursive, so the radio buttons inside a group box are covered too; a control
    // created after this call is not.
    for (QWidget* filho : findChildren<QWidget*>())
        filho->installEventFilter(this);
}

void DialogoCompartilhado::enterNoUltimoCampo(QWidget* campo, QAbstractButton* botao)
{
    ultimoCampo_ = campo;
    botaoUltimoCampo_ = botao;
}

// A key goes first to teclaDoDialogo, then is tested for Enter and Esc; returning true keeps it
// from the control. Enter depends on the focused widget: a push button is clicked, the registered
// last field clicks its button, and anything else, check boxes and radio buttons included, passes
// the focus on.
bool DialogoCompartilhado::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    auto* tecla = static_cast<QKeyEvent*>(evento);
    if (teclaDoDialogo(tecla))
        return true;
    if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
        if (auto* botao = qobject_cast<QPushButton*>(focusWidget()))
            botao->click();
        else if (ultimoCampo_ && botaoUltimoCampo_ && focusWidget() == ultimoCampo_)
            botaoUltimoCampo_->click();
        else
            focusNextChild();
        return true;
    }
    if (tecla->key() == Qt::Key_Escape) {
        // reject is virtual: in the copies dialog this runs the override, which also sets
        // QuantidadeCopias to 0.
        reject();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

// ---------------------------------------------------------------------------

TfrmDestino::TfrmDestino(QWidget* pai) : DialogoCompartilhado(pai)
{
    setObjectName(QStringLiteral("frmDestino"));
    setWindowTitle(QStringLiteral("Impressão de Relatórios"));

    gbdestino = new QGroupBox(QStringLiteral("Destino do Relatório "), this);
    rbVideo = new QRadioButton(QStringLiteral("Vídeo"), gbdestino);
    rbVideo->setObjectName(QStringLiteral("rbVideo"));
    rbImpressora = new QRadioButton(QStringLiteral("Impressora"), gbdestino);
    rbImpressora->setObjectName(QStringLiteral("rbImpressora"));
    rbemail = new QRadioButton(QStringLiteral("E-Mail"), gbdestino);
    rbemail->setObjectName(QStringLiteral("rbemail"));
    auto* destinos = new QVBoxLayout(gbdestino);
    destinos->addWidget(rbVideo);
    destinos->addWidget(rbImpressora);
    destinos->addWidget(rbemail);
    rbVideo->setChecked(true);
    // Never offered in this dialog.
    rbemail->setEnabled(false);

    cbConfigurar = new QCheckBox(QStringLiteral("Configurar Impressora"), this);
    cbConfigurar->setObjectName(QStringLiteral("cbConfigurar"));
    cbDOS = new QCheckBox(QStringLiteral("Impressão DOS - Fonte Draft"), this);
    cbDOS->setObjectName(QStringLiteral("cbDOS"));
    auto* rotuloPapel = new QLabel(QStringLiteral("Tipo de Papel"), this);
    cbtipo_papel_impressora = new QComboBox(this);
    cbtipo_papel_impressora->setObjectName(QStringLiteral("cbtipo_papel_impressora"));
    cbtipo_papel_impressora->addItems({papelCarta, papelA4});
    btnOk = novoBotao(QStringLiteral("btnOk"), QStringLiteral("&Ok"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbdestino);
    layout->addWidget(cbConfigurar);
    layout->addWidget(cbDOS);
    layout->addWidget(rotuloPapel);
    layout->addWidget(cbtipo_papel_impressora);
    layout->addWidget(btnOk, 0, Qt::AlignRight);

    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(cbDOS, &QCheckBox::toggled, this, [this](bool marcado) { cbDOSClick(marcado); });
    verTeclasPrimeiro();

    TituloTelaAtiva = windowTitle();
    if (dm)
        dm->AbrirParametrosEmpresa();
}

void TfrmDestino::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Clears the previous report's answer, so that a dialog closed without "&Ok" returns 0.
    // TipoPapel keeps its earlier value until btnOkClick.
    DestinoImpressao = 0;
    ImpressaoDos = 0;
    // The value 1 starts the DOS box unticked with Folha A4; any other value, an empty one
    // included, starts it ticked with Carta.
    const bool graficaPadrao = ParsisEmpresaAtual().texto(parsis::Coluna::IMPRESSAO_DOS) == QStringLiteral("1");
    cbDOS->setChecked(!graficaPadrao);
    // Set explicitly because toggled fires only on a change: a new box is already unticked, so
    // setChecked(false) alone would leave the combo on Carta, its first entry.
    cbtipo_papel_impressora->setCurrentText(graficaPadrao ? papelA4 : papelCarta);
    btnOk->setFocus();
}

void TfrmDestino::cbDOSClick(bool marcado)
{
    cbtipo_papel_impressora->setCurrentText(marcado ? papelCarta : papelA4);
}

void TfrmDestino::btnOkClick()
{
    // "Configurar Impressora" counts only with the printer chosen: the printer gives 3 with it
    // ticked and 2 without, while video gives 1 either way. With the DOS box ticked and Carta
    // selected, ImpressaoDos is 2 and TipoPapel 1.
    ImpressaoDos = cbDOS->isChecked() ? 2 : 1;
    if (rbVideo->isChecked())
        DestinoImpressao = 1;
    else if (rbImpressora->isChecked())
        DestinoImpressao = cbConfigurar->isChecked() ? 3 : 2;
    else if (rbemail->isChecked())
        DestinoImpressao = 4;
    TipoPapel = cbtipo_papel_impressora->currentText() == papelCarta ? 1 : 9;
    accept();
}

int EscolherDestinoImpressao()
{
    TfrmDestino dialogo;
    dialogo.exec();
    return DestinoImpressao;
}

// ---------------------------------------------------------------------------

Tfrmselecao_copias_imprimir::Tfrmselecao_copias_imprimir(QWidget* pai) : DialogoCompartilhado(pai)
{
    setObjectName(QStringLiteral("frmselecao_copias_imprimir"));
    setWindowTitle(QStringLiteral("Impressão de Documentos"));
    // The hints name no close button, so the title bar shows none; Esc still leaves through
    // reject.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    lbtexto = new QLabel(this);
    lbtexto->setObjectName(QStringLiteral("lbtexto"));
    lbcopias = new QLabel(QStringLiteral("Cópias.:"), this);
    lbcopias->setObjectName(QStringLiteral("lbcopias"));
    edtcopias = new QSpinBox(this);
    edtcopias->setObjectName(QStringLiteral("edtcopias"));
    edtcopias->setRange(0, 999999);
    edtcopias->setValue(1);
    btnSim = novoBotao(QStringLiteral("btnSim"), QStringLiteral("&Sim"), this);
    btnNao = novoBotao(QStringLiteral("btnNao"), QStringLiteral("&Não"), this);

    auto* linhaCopias = new QHBoxLayout;
    linhaCopias->addWidget(lbcopias);
    linhaCopias->addWidget(edtcopias);
    linhaCopias->addStretch();
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSim);
    botoes->addWidget(btnNao);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbtexto);
    layout->addLayout(linhaCopias);
    layout->addLayout(botoes);

    connect(btnSim, &QPushButton::clicked, this, [this] { btnSimClick(); });
    connect(btnNao, &QPushButton::clicked, this, [this] { btnNaoClick(); });
    verTeclasPrimeiro();
}

void Tfrmselecao_copias_imprimir::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    edtcopias->setFocus();
    // With the initial 1 selected, the first digit typed replaces it instead of joining it.
    edtcopias->selectAll();
}

void Tfrmselecao_copias_imprimir::btnSimClick()
{
    // The S key can arrive while the copies box is still being typed in, so its text is parsed
    // into the value before it is read.
    edtcopias->interpretText();
    QuantidadeCopias = edtcopias->value();
    accept();
}

void Tfrmselecao_copias_imprimir::btnNaoClick()
{
    QuantidadeCopias = 0;
    // The class name is needed here: a plain reject() would call the override below, which calls
    // this method again without end.
    QDialog::reject();
}

// Closed without an answer: nothing is printed.
void Tfrmselecao_copias_imprimir::reject()
{
    btnNaoClick();
}

// The letters work without Alt, even with the focus in the copies box, because the filter asks
// here before the control gets the key.
bool Tfrmselecao_copias_imprimir::teclaDoDialogo(QKeyEvent* tecla)
{
    if (tecla->key() == Qt::Key_N) {
        btnNaoClick();
        return true;
    }
    if (tecla->key() == Qt::Key_S) {
        btnSimClick();
        return true;
    }
    return false;
}

int PerguntarQuantidadeCopias(const QString& texto, const QString& rotuloCopias, int maximo)
{
    Tfrmselecao_copias_imprimir dialogo;
    dialogo.lbtexto->setText(texto);
    // The smallest cap is 1, so the initial 1 stays in range. A maximo of 5 allows 0 to 5; 0 or
    // less keeps the constructor's limit of 999999.
    if (maximo > 0)
        dialogo.edtcopias->setMaximum(maximo);
    if (!rotuloCopias.isEmpty())
        dialogo.lbcopias->setText(rotuloCopias);
    dialogo.exec();
    return QuantidadeCopias;
}

// ---------------------------------------------------------------------------

Tfrmajuda_tecla_funcao::Tfrmajuda_tecla_funcao(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frmajuda_tecla_funcao"));
    setWindowTitle(QStringLiteral("Ajuda - Teclas de Função da Kelmaris Duzadora..."));
    setAutoFillBackground(true);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, Qt::white);
    setPalette(fundo);

    // Each pair becomes one grid row, key on the left and meaning on the right, so a new key needs
    // only a new pair.
    static const char* const teclas[][2] = {
        {"F1", "- Abre ajuda do sistema"},
        {"F2", "- Abre tela de histórico do cliente"},
        {"F3", "- Abre tela de cadastro"},
        {"F4", "- Abre tela de consulta"},
        {"F5", "- Limpa os dados das telas"},
        {"F6", "- Exclui o registro corrente (atual)"},
        {"F7", "- Vai para o registro anterior"},
        {"F8", "- Vai para o próximo registro"},
        {"F9", "- Procura o registro mais próximo"},
        {"F10", "- Grava os dados do registro atual"},
        {"F11", "- Efetua uma função em cada tela"},
        {"F12", "- Efetua uma função em cada tela"},
        {"Esc", "- Fecha a tela aberta (uma a uma)"},
        {"Enter", "- Vai para os próximos campos"},
        {"Delete", "- Deleta linha inteira em tela-colunas"},
        {"Seta Acima", "- Vai para o campo anterior"},
        {"Seta Abaixo", "- Vai para o próximo campo"},
        {"Seta Direita", "- Vai para a próxima coluna"},
        {"Seta Esquerda", "- Vai para a coluna anterior"},
    };
    auto* tabela = new QGridLayout;
    int linha = 0;
    for (const auto& t : teclas) {
        tabela->addWidget(new QLabel(QString::fromUtf8(t[0]), this), linha, 0);
        tabela->addWidget(new QLabel(QString::fromUtf8(t[1]), this), linha, 1);
        ++linha;
    }

    auto* observacao = new QLabel(QStringLiteral("Obs: Essas teclas de função funcionam\nem todas as telas do sistema...."),
                                  this);
    // Without an open, non-empty qrsoftware_house the telephone stays empty and the label ends
    // after the name.
    QString fone;
    if (dm && dm->qrsoftware_house && dm->qrsoftware_house->isActive() && !dm->qrsoftware_house->isEmpty())
        fone = dm->qrsoftware_house->field("FONE_01").asString();
    lbsuporte = new QLabel(QStringLiteral("Suporte..:Kelmaris Duzadora Ltda - ") + fone, this);
    lbsuporte->setObjectName(QStringLiteral("lbsuporte"));
    btnFechar = novoBotao(QStringLiteral("btnFechar"), QStringLiteral("&Fechar"), this);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);

    ui::Screen::declareButtonRole(btnFechar, ui::Screen::ButtonRole::ClosesWindow);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tabela);
    layout->addWidget(observacao);
    layout->addWidget(lbsuporte);
    layout->addWidget(btnFechar, 0, Qt::AlignRight);
}

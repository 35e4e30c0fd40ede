#include "collection/umov_emissao_boleto.h"
#include "platform/ui/screen.h"

#include "collection/recusas_boleto.h"
#include "collection/emissao_boleto.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/contato_suporte.h"
#include "services/globais.h"
#include "services/inicializacao.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

Tfrmmov_emissao_boleto::Tfrmmov_emissao_boleto(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_emissao_boleto"), parent)
{
    setWindowTitle(QStringLiteral("Impressão do Boleto Bancário"));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    // Opened only by the print hub, whose own check has run.
    setChecksAccess(false);
    escolherConta = [this] {
        PedidoPesquisa pedido;
        pedido.modo = QStringLiteral("n");
        pedido.texto = edtdescricao_conta->text();
        pedido.indiceNome = QStringLiteral("IDXDESCRICAO_CONTA");
        pedido.filtro.condicoes << CondicaoPesquisa{QStringLiteral("GERA_BOLETO_BANCARIO"), QStringLiteral("="),
                                                    QStringLiteral("2")};
        RestaurarTelaAtiva restaurar{windowTitle()};
        const RespostaPesquisa r =
            Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_conta_corrente"), nullptr, true); });
        IndicePesquisaNome.clear();
        return r.escolheu() ? r.codigo : 0;
    };

    auto* raiz = new QVBoxLayout(this);
    gbconta = new QGroupBox(QStringLiteral(" Informações da Conta Bancária "), this);
    gbconta->setObjectName(QStringLiteral("gbconta"));
    auto* g = new QGridLayout(gbconta);
    const auto leitura = [this](const char* nome, int largura) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        if (largura)
            e->setMaximumWidth(largura);
        return e;
    };
    edtconta = new QLineEdit(this);
    edtconta->setObjectName(QStringLiteral("edtconta"));
    edtconta->setAlignment(Qt::AlignRight);
    edtconta->setMaximumWidth(80);
    edtconta->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), edtconta));
    btnconta = new QToolButton(this);
    btnconta->setObjectName(QStringLiteral("btnconta"));
    btnconta->setText(QStringLiteral("..."));
    btnconta->setFocusPolicy(Qt::NoFocus);
    edtdescricao_conta = leitura("edtdescricao_conta", 0);
    edtagencia = leitura("edtagencia", 110);
    edtnumero_conta = leitura("edtnumero_conta", 150);
    g->addWidget(new QLabel(QStringLiteral("Conta"), this), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Descrição da Conta Bancária"), this), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Agência"), this), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Nº Conta"), this), 0, 3);
    auto* codigo = new QHBoxLayout;
    codigo->addWidget(edtconta);
    codigo->addWidget(btnconta);
    g->addLayout(codigo, 1, 0);
    g->addWidget(edtdescricao_conta, 1, 1);
    g->addWidget(edtagencia, 1, 2);
    g->addWidget(edtnumero_conta, 1, 3);
    g->setColumnStretch(1, 1);
    raiz->addWidget(gbconta);
    cbprotesto = new QCheckBox(QStringLiteral("Gerar Protesto no Boleto"), this);
    cbprotesto->setObjectName(QStringLiteral("cbprotesto"));
    raiz->addWidget(cbprotesto);
    raiz->addStretch();
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnimprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnimprimir->setObjectName(QStringLiteral("btnimprimir"));
    btnlimpar = new QPushButton(QStringLiteral("Limpar"), this);
    btnlimpar->setObjectName(QStringLiteral("btnlimpar"));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (QPushButton* b : {btnimprimir, btnlimpar, btnSair}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    connect(btnimprimir, &QPushButton::clicked, this, [this] { btnimprimirClick(); });
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    connect(btnconta, &QToolButton::clicked, this, [this] { edtcontaButtonClick(); });
    connect(edtconta, &QLineEdit::editingFinished, this, [this] {
        if (isVisible())
            edtcontaExit();
    });
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { edtcontaButtonClick(); }, false, edtconta});
    keys().addAction({Qt::Key_F3, Qt::NoModifier,
                      [this] {
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcad_conta_corrente"), nullptr, true);
                      },
                      false, edtconta});
    keys().addAction({Qt::Key_F2, Qt::NoModifier, [this] {
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                      }});
    keys().setEnterAsTab(true);
    keys().setArrowsMoveFocus(true);
    keys().setEscapeCloses(true);
    resize(720, 220);
}

void Tfrmmov_emissao_boleto::screenShown()
{
    // After the window is up: the run may open dialogs and close the screen.
    QTimer::singleShot(0, this, [this] { iniciar(); });
}

void Tfrmmov_emissao_boleto::limparConta()
{
    for (QLineEdit* e : {edtconta, edtdescricao_conta, edtagencia, edtnumero_conta})
        e->clear();
}

void Tfrmmov_emissao_boleto::btnlimparClick()
{
    limparConta();
    cbprotesto->setChecked(true);
    cbprotesto->setEnabled(!ParametroAtivo(QStringLiteral("INFORMA_PROTESTO_BOLETO")));
    edtconta->setFocus();
}

bool Tfrmmov_emissao_boleto::mostrarConta(int conta)
{
    db::Transaction tr(dm->Interbase, db::readCommitted());
    const QVariantMap c = ContaBoleto(tr, EmpresaAtual, conta);
    tr.commit();
    if (c.isEmpty()) {
        limparConta();
        return false;
    }
    const auto texto = [&c](const char* k) { return c.value(QString::fromLatin1(k)).toString(); };
    edtconta->setText(QString::number(conta));
    edtdescricao_conta->setText(texto("DESCRICAO"));
    edtagencia->setText(texto("CODIGO_AGENCIA_BOLETO") + QStringLiteral(" - ") + texto("DIGITO_AGENCIA_BOLETO"));
    edtnumero_conta->setText(texto("NUMERO_CONTA_BOLETO") + QStringLiteral(" - ") + texto("DIGITO_CONTA_BOLETO"));
    return true;
}

void Tfrmmov_emissao_boleto::edtcontaExit()
{
    const int conta = edtconta->text().trimmed().toInt();
    db::Transaction tr(dm->Interbase, db::readCommitted());
    const QVariantMap c = ContaBoleto(tr, EmpresaAtual, conta);
    tr.commit();
    if (c.isEmpty()) {
        limparConta();
        return;
    }
    if (c.value(QStringLiteral("GERA_BOLETO_BANCARIO")).toString() != QLatin1String("2")) {
        MensagemAtencao(RecusaContaSemBoleto());
        limparConta();
        edtconta->setFocus();
        return;
    }
    mostrarConta(conta);
}

void Tfrmmov_emissao_boleto::edtcontaButtonClick()
{
    const int escolhida = escolherConta ? escolherConta() : 0;
    TituloTelaAtiva = windowTitle();
    if (escolhida > 0)
        mostrarConta(escolhida);
}

void Tfrmmov_emissao_boleto::iniciar()
{
    btnlimparClick();
    QList<TituloBoletoDocumento> titulos;
    int instrucoes = 0;
    QList<int> contas;
    bool pagos = false;
    {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        db::Query q(tr, QStringLiteral("SELECT COUNT(*) QUANTIDADE FROM INSTRUCAO_COBRANCA WHERE EMPRESA = :EMPRESA "
                                       "AND GERA_BOLETO_BANCARIO = '2'"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.open();
        instrucoes = q.field(0).asInt();
        titulos = TitulosBoletoDocumento(tr, EmpresaAtual, TipoDocumento, SerieDocumento.toInt(), NumeroDocumento);
        if (titulos.isEmpty())
            pagos = TitulosBoletoPagosDocumento(tr, EmpresaAtual, TipoDocumento, SerieDocumento.toInt(), NumeroDocumento);
        db::Query c(tr, QStringLiteral("SELECT CADASTRO FROM CONTA WHERE EMPRESA = :EMPRESA "
                                       "AND GERA_BOLETO_BANCARIO = '2' ORDER BY CADASTRO"));
        c.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        c.open();
        for (; !c.eof(); c.next())
            contas << c.field(0).asInt();
        tr.commit();
    }
    if (instrucoes == 0) {
        // The support phone of the support contact's row; without one the
        // sentence that would quote it is left out.
        MensagemAtencao(RecusaInstrucaoSemBoleto(CampoContatoSuporte("FONE_01")));
        close();
        return;
    }
    if (titulos.isEmpty()) {
        MensagemAtencao(RecusaTitulosSemBoleto(pagos));
        close();
        return;
    }
    if (titulos.first().boletoConta >= 1) {
        cbprotesto->setChecked(titulos.first().protestar == QLatin1String("2"));
        mostrarConta(titulos.first().boletoConta);
        edtconta->setText(QString::number(titulos.first().boletoConta));
        btnimprimirClick();
        return;
    }
    btnlimparClick();
    if (contas.size() == 1) {
        mostrarConta(contas.first());
        if (ParametroAtivo(QStringLiteral("INFORMA_PROTESTO_BOLETO")))
            btnimprimirClick();
    }
}

void Tfrmmov_emissao_boleto::btnimprimirClick()
{
    AbrirParametrosEmpresa();
    const int conta = edtconta->text().trimmed().toInt();
    bool existe = false;
    {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        existe = !ContaBoleto(tr, EmpresaAtual, conta).isEmpty();
        tr.commit();
    }
    if (existe) {
        const ResultadoEmissaoBoleto r = EmitirBoletos(this, conta, cbprotesto->isChecked());
        TituloTelaAtiva = windowTitle();
        // Without the boleto folder nothing was issued, and without an
        // address nothing was mailed: the screen stays.
        if (r.semPasta || r.semEmail)
            return;
    }
    close();
}

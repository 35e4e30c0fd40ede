#include "fiscal_books/umov_sintegra.h"
#include "platform/ui/screen.h"

#include "fiscal_books/campos_tela_fiscal.h"
#include "fiscal_books/funcoes_sped.h"
#include "fiscal_books/sintegra.h"
#include "frames/calendario_data.h"
#include "frames/uprogresso.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmmov_sintegra::Tfrmmov_sintegra(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_sintegra"), parent)
{
    setWindowTitle(QStringLiteral("S I N T E G R A "));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();

    auto* raiz = new QVBoxLayout(this);
    MontarPeriodoFiscal(this, raiz, edtdata_inicial, edtdata_final);

    cbgerar_cte = new QCheckBox(QStringLiteral("Gerar Somente CTe"), this);
    cbgerar_cte->setObjectName(QStringLiteral("cbgerar_cte"));
    raiz->addWidget(cbgerar_cte);

    auto* inventario = new QHBoxLayout;
    inventario_.montar(this, inventario);
    cblistar_inventario = inventario_.caixa;
    lblnumero_inventario = inventario_.rotulo;
    edtnumero_inventario = inventario_.numero;
    btnProcurar = inventario_.procurar;
    raiz->addLayout(inventario);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btngerar = new QPushButton(QStringLiteral("&Gerar"), this);
    btngerar->setObjectName(QStringLiteral("btngerar"));
    btnlimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnlimpar->setObjectName(QStringLiteral("btnlimpar"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (QPushButton* b : {btngerar, btnlimpar, btnSair})
        botoes->addWidget(b);
    raiz->addLayout(botoes);

    connect(cblistar_inventario, &QCheckBox::clicked, this, &Tfrmmov_sintegra::cblistar_inventarioClick);
    connect(btnProcurar, &QPushButton::clicked, this, &Tfrmmov_sintegra::btnProcurarClick);
    connect(btngerar, &QPushButton::clicked, this, &Tfrmmov_sintegra::btngerarClick);
    connect(btnlimpar, &QPushButton::clicked, this, &Tfrmmov_sintegra::btnlimparClick);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    // F4: the calendar on a date, the inventory lookup on the number.
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] {
                          if (emExecucao_)
                              return;
                          if (edtdata_inicial->hasFocus())
                              EscolherDataCalendario(edtdata_inicial, QStringLiteral("Data Inicial"));
                          else if (edtdata_final->hasFocus())
                              EscolherDataCalendario(edtdata_final, QStringLiteral("Data Final"));
                          else if (edtnumero_inventario->hasFocus())
                              btnProcurarClick();
                      }});
    keys().setEnterAsTab(true);
    keys().setEscapeCloses(true);
}

void Tfrmmov_sintegra::screenShown()
{
    btnlimparClick();
}

void Tfrmmov_sintegra::btnlimparClick()
{
    const QDate hoje = HojeEstacao();
    edtdata_inicial->setText(PrimeiroDiaMes(hoje).toString(QStringLiteral("dd/MM/yyyy")));
    edtdata_final->setText(UltimoDiaMes(hoje).toString(QStringLiteral("dd/MM/yyyy")));
    edtnumero_inventario->clear();
    edtdata_inicial->setFocus();
    edtdata_inicial->selectAll();
}

void Tfrmmov_sintegra::cblistar_inventarioClick()
{
    inventario_.acompanharCaixa();
}

void Tfrmmov_sintegra::btnProcurarClick()
{
    inventario_.pesquisar(this);
}

void Tfrmmov_sintegra::btngerarClick()
{
    if (emExecucao_)
        return;
    TituloTelaAtiva = windowTitle();
    arquivoGerado_.clear();
    OpcoesSintegra o;
    o.empresa = EmpresaAtual;
    o.inicial = DataCampoFiscal(edtdata_inicial);
    o.final_ = DataCampoFiscal(edtdata_final);
    if (!o.inicial.isValid()) {
        MensagemAtencao(QStringLiteral("Data Inicial não Informada ou Inválida. Verifique..."));
        edtdata_inicial->setFocus();
        return;
    }
    if (!o.final_.isValid()) {
        MensagemAtencao(QStringLiteral("Data Final não Informada ou Inválida. Verifique..."));
        edtdata_final->setFocus();
        return;
    }
    if (cblistar_inventario->isChecked()) {
        o.numeroInventario = inventario_.numeroValido();
        if (o.numeroInventario == 0)
            return;
    }
    o.somenteCte = cbgerar_cte->isChecked();
    if (o.somenteCte)
        o.numeroInventario = 0;
    o.pasta = PastaSintegra();

    AbrirParametrosEmpresa();
    const QString arquivo = QDir(o.pasta).filePath(
        NomeArquivoSintegra(o.inicial, o.final_, ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO)));
    // The older file stays whole until the new one replaces it.
    if (QFileInfo::exists(arquivo) &&
        !Confirmar(QStringLiteral("O Sintegra do Perído Informado já foi Gerado na pasta \"") +
                   QDir::toNativeSeparators(QFileInfo(arquivo).absolutePath()) + QStringLiteral("\". Desejas Sobrepor o Arquivo ?"))) {
        MensagemAtencao(QStringLiteral("Exportação do Sintegra Cancelada pelo Usuário..."));
        edtdata_inicial->setFocus();
        return;
    }

    emExecucao_ = true;
    const QString titulo = QStringLiteral("SINTEGRA de ") + edtdata_inicial->text() + QStringLiteral(" à ") +
                           edtdata_final->text();
    AbrirBarraProgresso(0, titulo);
    QString erro;
    try {
        arquivoGerado_ = GerarArquivoSintegra(dm->Interbase, o, [&titulo](const QString& etapa) {
                             AvancarBarraProgresso(0, titulo + QStringLiteral(" - ") + etapa);
                             return true;
                         }).arquivo;
    } catch (const DadosInvalidosSintegra& e) {
        erro = QStringLiteral("O SINTEGRA não foi gerado. Corrija os dados abaixo e gere novamente:\r\r") +
               ListaProblemasArquivoFiscal(e.problemas);
    } catch (const std::exception& e) {
        erro = QStringLiteral("Erro na geração do SINTEGRA: ") + QString::fromUtf8(e.what()) +
               QStringLiteral("\rNenhum arquivo foi gravado.");
    }
    FecharBarraProgresso();
    emExecucao_ = false;
    if (!erro.isEmpty()) {
        MensagemAtencao(erro);
        edtdata_inicial->setFocus();
        return;
    }
    // The folder the file went to, where a drive letter meant nothing here.
    MensagemAtencao(QStringLiteral("Exportação do Sintegra Concluída. O Sistema salvou o Arquivo na pasta \"") +
                    QDir::toNativeSeparators(QFileInfo(arquivoGerado_).absolutePath()) +
                    QStringLiteral("\". Verifique...\r\rArquivo ==>  ") + QDir::toNativeSeparators(arquivoGerado_));
    close();
}

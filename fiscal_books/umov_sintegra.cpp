#include "fiscal_books/umov_sintegra.h"

#include "fiscal_books/funcoes_sped.h"
#include "fiscal_books/sintegra.h"
#include "frames/calendario_data.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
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
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tela_sintegra {

QLineEdit* campoData(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setInputMask(QStringLiteral("99/99/9999"));
    e->setMaximumWidth(95);
    return e;
}

QDate data(const QLineEdit* campo)
{
    return QDate::fromString(campo->text(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace tela_sintegra

Tfrmmov_sintegra::Tfrmmov_sintegra(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_sintegra"), parent)
{
    setWindowTitle(QStringLiteral("S I N T E G R A "));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();

    auto* raiz = new QVBoxLayout(this);
    auto* datas = new QGridLayout;
    edtdata_inicial = tela_sintegra::campoData(this, "edtdata_inicial");
    edtdata_final = tela_sintegra::campoData(this, "edtdata_final");
    datas->addWidget(new QLabel(QStringLiteral("Data Inicial"), this), 0, 0);
    datas->addWidget(new QLabel(QStringLiteral("Data Final"), this), 0, 1);
    datas->addWidget(edtdata_inicial, 1, 0);
    datas->addWidget(edtdata_final, 1, 1);
    datas->setColumnStretch(2, 1);
    raiz->addLayout(datas);

    cbgerar_cte = new QCheckBox(QStringLiteral("Gerar Somente CTe"), this);
    cbgerar_cte->setObjectName(QStringLiteral("cbgerar_cte"));
    raiz->addWidget(cbgerar_cte);

    auto* inventario = new QHBoxLayout;
    cblistar_inventario = new QCheckBox(QStringLiteral("Listar o Inventário Físico dos Produtos"), this);
    cblistar_inventario->setObjectName(QStringLiteral("cblistar_inventario"));
    lblnumero_inventario = new QLabel(QStringLiteral("N° Inventário"), this);
    lblnumero_inventario->setObjectName(QStringLiteral("lblnumero_inventario"));
    edtnumero_inventario = new QLineEdit(this);
    edtnumero_inventario->setObjectName(QStringLiteral("edtnumero_inventario"));
    // Digits only; the editing keys stay with the field.
    edtnumero_inventario->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), edtnumero_inventario));
    edtnumero_inventario->setMaximumWidth(90);
    btnProcurar = new QPushButton(QStringLiteral("..."), this);
    btnProcurar->setObjectName(QStringLiteral("btnProcurar"));
    btnProcurar->setToolTip(QStringLiteral("Abre tela de consulta"));
    btnProcurar->setFocusPolicy(Qt::NoFocus);
    btnProcurar->setMaximumWidth(30);
    inventario->addWidget(cblistar_inventario);
    inventario->addWidget(lblnumero_inventario);
    inventario->addWidget(edtnumero_inventario);
    inventario->addWidget(btnProcurar);
    inventario->addStretch();
    raiz->addLayout(inventario);
    for (QWidget* w : {static_cast<QWidget*>(lblnumero_inventario), static_cast<QWidget*>(edtnumero_inventario),
                       static_cast<QWidget*>(btnProcurar)})
        w->setVisible(false);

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
    const bool marcado = cblistar_inventario->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(lblnumero_inventario), static_cast<QWidget*>(edtnumero_inventario),
                       static_cast<QWidget*>(btnProcurar)})
        w->setVisible(marcado);
    if (marcado)
        edtnumero_inventario->setFocus();
}

void Tfrmmov_sintegra::btnProcurarClick()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.texto = edtnumero_inventario->text();
    const RespostaPesquisa r =
        Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_inventario"), nullptr, true); });
    TituloTelaAtiva = windowTitle();
    if (r.codigo > 0) {
        edtnumero_inventario->setText(QString::number(r.codigo));
        edtnumero_inventario->setFocus();
        edtnumero_inventario->selectAll();
    }
}

void Tfrmmov_sintegra::btngerarClick()
{
    if (emExecucao_)
        return;
    TituloTelaAtiva = windowTitle();
    arquivoGerado_.clear();
    OpcoesSintegra o;
    o.empresa = EmpresaAtual;
    o.inicial = tela_sintegra::data(edtdata_inicial);
    o.final_ = tela_sintegra::data(edtdata_final);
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
        bool ok = false;
        const int numero = edtnumero_inventario->text().trimmed().toInt(&ok);
        if (!ok || numero < 1) {
            MensagemAtencao(QStringLiteral("Número do Inventário Inválido. Verifique..."));
            edtnumero_inventario->setFocus();
            return;
        }
        o.numeroInventario = numero;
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
        !Confirmar(QStringLiteral("O Sintegra do Perído Informado já foi Gerado na Unidade C: da Máquina. Desejas Sobrepor o "
                                  "Arquivo ?"))) {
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
    MensagemAtencao(QStringLiteral("Exportação do Sintegra Concluída. O Sistema salvou o Arquivo na Unidade C: da Máquina. "
                                   "Verifique...\r\rArquivo ==>  ") +
                    QDir::toNativeSeparators(arquivoGerado_));
    close();
}

#include "fiscal_books/umov_sped_fiscal.h"
#include "platform/ui/screen.h"

#include "fiscal_books/campos_tela_fiscal.h"
#include "fiscal_books/compactacao_fiscal.h"
#include "fiscal_books/funcoes_sped.h"
#include "fiscal_books/sped_fiscal.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "services/email.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

Tfrmmov_sped_fiscal::Tfrmmov_sped_fiscal(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_sped_fiscal"), parent)
{
    setWindowTitle(QStringLiteral("Geração do SPED FISCAL"));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();

    auto* raiz = new QVBoxLayout(this);
    MontarPeriodoFiscal(this, raiz, edtdata_inicial, edtdata_final);

    rgfinalidade_arquivo = new QGroupBox(QStringLiteral(" Finalidade do Arquivo "), this);
    rgfinalidade_arquivo->setObjectName(QStringLiteral("rgfinalidade_arquivo"));
    auto* lf = new QVBoxLayout(rgfinalidade_arquivo);
    finalidades = new QButtonGroup(rgfinalidade_arquivo);
    const QStringList opcoes = {QStringLiteral("Remessa do Arquivo Original"), QStringLiteral("Remessa do Arquivo Substituto")};
    for (int i = 0; i < opcoes.size(); ++i) {
        auto* b = new QRadioButton(opcoes[i], rgfinalidade_arquivo);
        finalidades->addButton(b, i);
        lf->addWidget(b);
    }
    raiz->addWidget(rgfinalidade_arquivo);

    cblistar_itens_nfe = new QCheckBox(QStringLiteral("Listar os Itens das Notas Fiscais Eletrônicas de Saída"), this);
    cblistar_itens_nfe->setObjectName(QStringLiteral("cblistar_itens_nfe"));
    cbcompactar = new QCheckBox(QStringLiteral("Compactar o Arquivo Gerado"), this);
    cbcompactar->setObjectName(QStringLiteral("cbcompactar"));
    raiz->addWidget(cblistar_itens_nfe);
    raiz->addWidget(cbcompactar);

    auto* inventario = new QHBoxLayout;
    inventario_.montar(this, inventario);
    cblistar_inventario = inventario_.caixa;
    lblnumero_inventario = inventario_.rotulo;
    edtnumero_inventario = inventario_.numero;
    btnProcurar = inventario_.procurar;
    raiz->addLayout(inventario);
    rgmotivo_inventario = new QGroupBox(QStringLiteral(" Motivo Inventário "), this);
    rgmotivo_inventario->setObjectName(QStringLiteral("rgmotivo_inventario"));
    auto* lm = new QVBoxLayout(rgmotivo_inventario);
    motivos = new QButtonGroup(rgmotivo_inventario);
    const QStringList textosMotivos = {
        QStringLiteral("01 - No final do período;"),
        QStringLiteral("02 - Na mudança de forma de tributação da mercadoria (ICMS);"),
        QStringLiteral("03 - Na solicitação da baixa cadastral, paralisação temporária e outras situações;"),
        QStringLiteral("04 - Na alteração de regime de pagamento - condição do contribuinte;"),
        QStringLiteral("05 - Por determinação dos fiscos.")};
    for (int i = 0; i < textosMotivos.size(); ++i) {
        auto* b = new QRadioButton(textosMotivos[i], rgmotivo_inventario);
        motivos->addButton(b, i);
        lm->addWidget(b);
    }
    raiz->addWidget(rgmotivo_inventario);
    auto* blocoK = new QHBoxLayout;
    cbutiliza_bloco_k = new QCheckBox(QStringLiteral("Gerar Bloco K"), this);
    cbutiliza_bloco_k->setObjectName(QStringLiteral("cbutiliza_bloco_k"));
    cbordenar_por_tipo_item = new QCheckBox(QStringLiteral("Ordenar por Tipo do Item"), this);
    cbordenar_por_tipo_item->setObjectName(QStringLiteral("cbordenar_por_tipo_item"));
    blocoK->addWidget(cbutiliza_bloco_k);
    blocoK->addWidget(cbordenar_por_tipo_item);
    blocoK->addStretch();
    raiz->addLayout(blocoK);
    connect(cblistar_inventario, &QCheckBox::clicked, this, &Tfrmmov_sped_fiscal::cblistar_inventarioClick);
    connect(btnProcurar, &QPushButton::clicked, this, &Tfrmmov_sped_fiscal::btnProcurarClick);
    connect(cbutiliza_bloco_k, &QCheckBox::toggled, this, [this](bool marcado) {
        cbordenar_por_tipo_item->setEnabled(marcado);
        if (!marcado)
            cbordenar_por_tipo_item->setChecked(false);
    });
    cbordenar_por_tipo_item->setEnabled(false);
    rgmotivo_inventario->setEnabled(false);

    auto* progresso = new QHBoxLayout;
    lblprogresso = new QLabel(this);
    lblprogresso->setObjectName(QStringLiteral("lblprogresso"));
    pbprogresso = new QProgressBar(this);
    pbprogresso->setObjectName(QStringLiteral("pbprogresso"));
    pbprogresso->setRange(0, 10);
    btncancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btncancelar->setObjectName(QStringLiteral("btncancelar"));
    progresso->addWidget(lblprogresso, 1);
    progresso->addWidget(pbprogresso, 1);
    progresso->addWidget(btncancelar);
    raiz->addLayout(progresso);
    for (QWidget* w : {static_cast<QWidget*>(lblprogresso), static_cast<QWidget*>(pbprogresso), static_cast<QWidget*>(btncancelar)})
        w->setVisible(false);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btngerar = new QPushButton(QStringLiteral("Gerar"), this);
    btngerar->setObjectName(QStringLiteral("btngerar"));
    btnlimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnlimpar->setObjectName(QStringLiteral("btnlimpar"));
    btnsair = new QPushButton(QStringLiteral("&Sair"), this);
    btnsair->setObjectName(QStringLiteral("btnsair"));
    for (QPushButton* b : {btngerar, btnlimpar, btnsair})
        botoes->addWidget(b);
    raiz->addLayout(botoes);

    connect(btngerar, &QPushButton::clicked, this, &Tfrmmov_sped_fiscal::btngerarClick);
    connect(btnlimpar, &QPushButton::clicked, this, &Tfrmmov_sped_fiscal::btnlimparClick);
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    connect(btncancelar, &QPushButton::clicked, this, [this] { cancelado_ = true; });
    keys().addAction({Qt::Key_F2, Qt::NoModifier, [this] {
                          if (emExecucao_)
                              return;
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                      }});
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] {
                          if (!emExecucao_ && edtnumero_inventario->hasFocus())
                              btnProcurarClick();
                      }});
    keys().setEnterAsTab(true);
    keys().setArrowsMoveFocus(true);
    keys().setEscapeCloses(true);
}

void Tfrmmov_sped_fiscal::screenShown()
{
    btnlimparClick();
}

void Tfrmmov_sped_fiscal::reject()
{
    // Esc or the window's close during a run cancels the run first.
    if (emExecucao_) {
        cancelado_ = true;
        return;
    }
    ui::Screen::reject();
}

void Tfrmmov_sped_fiscal::btnlimparClick()
{
    const QDate base = HojeEstacao().addDays(-25);
    edtdata_inicial->setText(PrimeiroDiaMes(base).toString(QStringLiteral("dd/MM/yyyy")));
    edtdata_final->setText(UltimoDiaMes(base).toString(QStringLiteral("dd/MM/yyyy")));
    finalidades->button(0)->setChecked(true);
    cblistar_itens_nfe->setChecked(false);
    cbcompactar->setChecked(false);
    cblistar_inventario->setChecked(false);
    edtnumero_inventario->clear();
    motivos->button(0)->setChecked(true);
    cblistar_inventarioClick();
    // "Gerar Bloco K" keeps what the user chose; the ordering follows it.
    cbordenar_por_tipo_item->setEnabled(cbutiliza_bloco_k->isChecked());
    if (!cbutiliza_bloco_k->isChecked())
        cbordenar_por_tipo_item->setChecked(false);
    edtdata_inicial->setFocus();
    edtdata_inicial->selectAll();
}

void Tfrmmov_sped_fiscal::cblistar_inventarioClick()
{
    rgmotivo_inventario->setEnabled(cblistar_inventario->isChecked());
    inventario_.acompanharCaixa();
}

void Tfrmmov_sped_fiscal::btnProcurarClick()
{
    inventario_.pesquisar(this);
}

void Tfrmmov_sped_fiscal::btngerarClick()
{
    if (emExecucao_)
        return;
    TituloTelaAtiva = windowTitle();
    arquivoGerado_.clear();
    if (gerar())
        enviarEmail();
}

bool Tfrmmov_sped_fiscal::gerar()
{
    OpcoesSpedFiscal o;
    o.empresa = EmpresaAtual;
    o.inicial = DataCampoFiscal(edtdata_inicial);
    o.final_ = DataCampoFiscal(edtdata_final);
    if (!o.inicial.isValid()) {
        MensagemAtencao(QStringLiteral("Data Inicial não Informada ou Inválido. Verifique..."));
        edtdata_inicial->setFocus();
        return false;
    }
    if (!o.final_.isValid()) {
        MensagemAtencao(QStringLiteral("Data Final não Informada ou Inválido. Verifique..."));
        edtdata_final->setFocus();
        return false;
    }
    const QString recusa = VerificarPeriodoSpedFiscal(o.inicial, o.final_);
    if (!recusa.isEmpty()) {
        MensagemAtencao(recusa);
        edtdata_inicial->setFocus();
        edtdata_inicial->selectAll();
        return false;
    }
    if (cblistar_inventario->isChecked()) {
        const int numero = inventario_.numeroValido();
        if (numero == 0)
            return false;
        o.listarInventario = true;
        o.numeroInventario = numero;
        o.motivoInventario = motivos->checkedId() + 1;
    }
    o.blocoK = cbutiliza_bloco_k->isChecked();
    o.ordenarPorTipoItem = o.blocoK && cbordenar_por_tipo_item->isChecked();
    o.finalidade = finalidades->checkedId();
    o.listarItensNfe = cblistar_itens_nfe->isChecked();
    o.pasta = PastaSpedFiscal();
    if (!QDir().mkpath(o.pasta)) {
        MensagemAtencao(QStringLiteral("O Sistema não Conseguiu criar o Diretório ") + o.pasta + QStringLiteral(". Verifique..."));
        return false;
    }

    VerificacaoSpedFiscal verificacao = VerificarDadosSpedFiscal(dm->Interbase, o);
    if (verificacao.clientesSemParticipante > 0 &&
        Confirmar(QStringLiteral("Existem %1 cliente(s) das notas do período sem o código de participante do SPED. "
                                 "Deseja gerar os códigos agora ?")
                      .arg(verificacao.clientesSemParticipante))) {
        AtribuirParticipantesSpedFiscal(o);
        verificacao = VerificarDadosSpedFiscal(dm->Interbase, o);
    }
    if (!verificacao.problemas.isEmpty()) {
        MensagemAtencao(QStringLiteral("O SPED FISCAL não foi gerado. Corrija os dados abaixo e gere novamente:\r\r") +
                        ListaProblemasArquivoFiscal(verificacao.problemas));
        return false;
    }
    if (!verificacao.avisos.isEmpty())
        MensagemAtencao(verificacao.avisos.join(QLatin1Char('\r')));

    emExecucao_ = true;
    cancelado_ = false;
    for (QWidget* w : {static_cast<QWidget*>(lblprogresso), static_cast<QWidget*>(pbprogresso), static_cast<QWidget*>(btncancelar)})
        w->setVisible(true);
    for (QWidget* w : {static_cast<QWidget*>(btngerar), static_cast<QWidget*>(btnlimpar), static_cast<QWidget*>(btnsair)})
        w->setEnabled(false);
    btncancelar->setFocus();
    pbprogresso->setValue(0);
    lblprogresso->setText(QStringLiteral("SPED FISCAL de ") + edtdata_inicial->text() + QStringLiteral(" à ") +
                          edtdata_final->text());
    QString erro;
    ResultadoSpedFiscal r;
    try {
        r = GerarArquivoSpedFiscal(dm->Interbase, o, [this](const QString& etapa) {
            if (etapa.startsWith(QLatin1String("Bloco ")) && !etapa.contains(QLatin1Char(':')))
                pbprogresso->setValue(qMin(pbprogresso->maximum(), pbprogresso->value() + 1));
            lblprogresso->setText(etapa);
            QApplication::processEvents();
            return !cancelado_;
        });
        arquivoGerado_ = r.arquivo;
    } catch (const CancelamentoSpedFiscal&) {
        erro = QStringLiteral("Geração do SPED FISCAL cancelada. Nenhum arquivo foi gravado.");
    } catch (const std::exception& e) {
        erro = QStringLiteral("Erro na geração do SPED FISCAL: ") + QString::fromUtf8(e.what()) +
               QStringLiteral("\rNenhum arquivo foi gravado.");
    }
    emExecucao_ = false;
    for (QWidget* w : {static_cast<QWidget*>(lblprogresso), static_cast<QWidget*>(pbprogresso), static_cast<QWidget*>(btncancelar)})
        w->setVisible(false);
    for (QWidget* w : {static_cast<QWidget*>(btngerar), static_cast<QWidget*>(btnlimpar), static_cast<QWidget*>(btnsair)})
        w->setEnabled(true);
    btngerar->setFocus();
    if (!erro.isEmpty()) {
        MensagemAtencao(erro);
        return false;
    }
    MensagemAtencao(MensagemConclusaoSpedFiscal(r));
    return true;
}

void Tfrmmov_sped_fiscal::enviarEmail()
{
    if (!Confirmar(QStringLiteral("Desejas Enviar o SPED FISCAL por E-mail ?")))
        return;
    AbrirParametrosEmpresa();
    const QString email = ParsisEmpresaAtual().texto(parsis::Coluna::EMAIL_CONTABILIDADE).trimmed();
    if (email.isEmpty()) {
        MensagemAtencao(QStringLiteral("E-mail da Contabilidade não Cadastrado. Verifique..."));
        return;
    }
    try {
        const QString anexo = cbcompactar->isChecked() ? CompactarArquivoFiscal(arquivoGerado_) : arquivoGerado_;
        EnviarEmailOutlook(QStringLiteral("SPED FISCAL"), QString(), {email}, {anexo});
    } catch (const std::exception& e) {
        MensagemAtencao(QString::fromUtf8(e.what()));
    }
}

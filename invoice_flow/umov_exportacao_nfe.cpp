#include "invoice_flow/umov_exportacao_nfe.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/uprogresso.h"
#include "invoice_flow/exportacao_xml.h"
#include "platform/os/ini_file.h"
#include "platform/ui/file_dialogs.h"
#include "services/email.h"
#include "services/funcoes_arquivo.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/inicializacao.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/udm.h"

#include <QButtonGroup>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QString kChavePastaExportacaoXml = QStringLiteral("Pasta_exportacao_xml");

QString iniExportacaoXml()
{
    return QDir(ObterDiretorioPrograma()).filePath(ArquivoIni);
}

QLineEdit* campoDataExportacaoXml(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setInputMask(QStringLiteral("99/99/9999"));
    e->setMaximumWidth(95);
    return e;
}

QGroupBox* grupoOpcoesExportacaoXml(QWidget* pai, const QString& titulo, const char* nome, QButtonGroup*& grupo,
                                    const QStringList& opcoes)
{
    auto* caixa = new QGroupBox(titulo, pai);
    caixa->setObjectName(QString::fromLatin1(nome));
    auto* l = new QHBoxLayout(caixa);
    grupo = new QButtonGroup(caixa);
    for (int i = 0; i < opcoes.size(); ++i) {
        auto* b = new QRadioButton(opcoes[i], caixa);
        grupo->addButton(b, i);
        l->addWidget(b);
    }
    grupo->button(0)->setChecked(true);
    return caixa;
}

QDate dataExportacaoXml(const QLineEdit* campo)
{
    return QDate::fromString(campo->text(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

QString PastaExportacaoXmlEstacao()
{
    os::IniFile ini(iniExportacaoXml());
    ini.load();
    const QString pasta = ini.value(SecaoIni, kChavePastaExportacaoXml);
    return !pasta.isEmpty() && QDir(pasta).exists() ? pasta : ObterDiretorioPrograma();
}

void GravarPastaExportacaoXmlEstacao(const QString& pasta) { GravarPastaExportacaoXmlEstacao(pasta, iniExportacaoXml()); }

void GravarPastaExportacaoXmlEstacao(const QString& pasta, const QString& arquivoIni)
{
    os::IniFile ini(arquivoIni);
    ini.load();
    QString erro;
    // A station that cannot write its INI file offers the program's folder
    // next time: said now, the export itself goes on.
    if (ini.setValue(SecaoIni, kChavePastaExportacaoXml, pasta) && !ini.save(&erro))
        MensagemAtencao(QStringLiteral("A pasta escolhida não pôde ser guardada nesta estação: %1\n"
                                       "Na próxima exportação será proposta a pasta do programa.")
                            .arg(erro));
}

Tfrmmov_exportacao_nfe::Tfrmmov_exportacao_nfe(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_exportacao_nfe"), parent)
{
    setWindowTitle(QStringLiteral("Exportação dos Arquivos XML..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();

    auto* raiz = new QVBoxLayout(this);
    auto* datas = new QGridLayout;
    edtdata_inicial = campoDataExportacaoXml(this, "edtdata_inicial");
    edtdata_final = campoDataExportacaoXml(this, "edtdata_final");
    datas->addWidget(new QLabel(QStringLiteral("Data Inicial"), this), 0, 0);
    datas->addWidget(new QLabel(QStringLiteral("Data Final"), this), 0, 1);
    datas->addWidget(edtdata_inicial, 1, 0);
    datas->addWidget(edtdata_final, 1, 1);
    datas->setColumnStretch(2, 1);
    raiz->addLayout(datas);
    rgtipo_filtro = grupoOpcoesExportacaoXml(this, QStringLiteral(" Tipo "), "rgtipo_filtro", tipos,
                                             {QStringLiteral("Todos"), QStringLiteral("NFe"), QStringLiteral("CTe")});
    raiz->addWidget(rgtipo_filtro);
    rgstatus_nfe = grupoOpcoesExportacaoXml(this, QStringLiteral("Status NFe "), "rgstatus_nfe", status,
                                            {QStringLiteral("Todas"), QStringLiteral("Autorizadas"),
                                             QStringLiteral("Canceladas/Inutilizadas"), QStringLiteral("Denegadas")});
    raiz->addWidget(rgstatus_nfe);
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

    connect(btngerar, &QPushButton::clicked, this, &Tfrmmov_exportacao_nfe::btngerarClick);
    connect(btnlimpar, &QPushButton::clicked, this, &Tfrmmov_exportacao_nfe::btnlimparClick);
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    connect(tipos, &QButtonGroup::idClicked, this, [this](int) { rgtipo_filtroClick(); });
    keys().addAction({Qt::Key_F2, Qt::NoModifier, [this] {
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                      }});
    keys().setEnterAsTab(true);
    keys().setArrowsMoveFocus(true);
    keys().setEscapeCloses(true);
}

void Tfrmmov_exportacao_nfe::screenShown()
{
    btnlimparClick();
}

void Tfrmmov_exportacao_nfe::btnlimparClick()
{
    const QDate hoje = HojeEstacao();
    edtdata_inicial->setText(PrimeiroDiaMes(hoje).toString(QStringLiteral("dd/MM/yyyy")));
    edtdata_final->setText(UltimoDiaMes(hoje).toString(QStringLiteral("dd/MM/yyyy")));
    tipos->button(0)->setChecked(true);
    rgtipo_filtroClick();
    edtdata_inicial->setFocus();
}

void Tfrmmov_exportacao_nfe::rgtipo_filtroClick()
{
    const bool nfe = tipos->checkedId() == 1;
    if (!nfe)
        status->button(0)->setChecked(true);
    rgstatus_nfe->setEnabled(nfe);
}

void Tfrmmov_exportacao_nfe::btngerarClick()
{
    OpcoesExportacaoXml opcoes;
    opcoes.inicial = dataExportacaoXml(edtdata_inicial);
    opcoes.final_ = dataExportacaoXml(edtdata_final);
    if (!opcoes.inicial.isValid()) {
        edtdata_inicial->setFocus();
        MensagemAtencao(QStringLiteral("Data Inicial não Informado ou Inválido. Verifique..."));
        return;
    }
    if (!opcoes.final_.isValid()) {
        edtdata_final->setFocus();
        MensagemAtencao(QStringLiteral("Data Final não Informado ou Inválido. Verifique..."));
        return;
    }
    if (opcoes.final_ < opcoes.inicial) {
        edtdata_inicial->setFocus();
        MensagemAtencao(QStringLiteral("A Data Inicial não pode ser Maior que a Data Final. Verifique..."));
        return;
    }
    opcoes.tipo = static_cast<TipoExportacaoXml>(tipos->checkedId());
    opcoes.status = static_cast<StatusExportacaoNFe>(status->checkedId());

    opcoes.pastaDestino =
        ui::getExistingDirectory(this, QStringLiteral("Pasta da Exportação dos Arquivos XML"), PastaExportacaoXmlEstacao());
    if (opcoes.pastaDestino.isEmpty())
        return;
    GravarPastaExportacaoXmlEstacao(opcoes.pastaDestino);
    if (!CriarPastaEmpresaExportacaoXml(opcoes.pastaDestino, EmpresaAtual)) {
        MensagemAtencao(MensagemPastaExportacaoXml(PastaEmpresaExportacaoXml(opcoes.pastaDestino, EmpresaAtual)));
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas Exportar os Arquivos das Notas Fiscais Eletrônicas ?")))
        return;

    AbrirBarraProgresso(0, QStringLiteral("Exportando os Dados. Aguarde..."), true);
    ResultadoExportacaoXml r;
    try {
        r = ExportarArquivosXml(dm->Interbase, opcoes, [] { AvancarBarraProgresso(0); });
    } catch (const std::exception& e) {
        if (frmbarra_progresso)
            frmbarra_progresso->fechar();
        MensagemAtencao(QStringLiteral("Não foi possível exportar os arquivos XML.\n\n") + QString::fromUtf8(e.what()));
        return;
    }
    if (frmbarra_progresso)
        frmbarra_progresso->fechar();

    switch (r.situacao) {
    case ResultadoExportacaoXml::Situacao::ErroPasta:
        MensagemAtencao(MensagemPastaExportacaoXml(r.pastaComErro));
        return;
    case ResultadoExportacaoXml::Situacao::Nenhum:
        MensagemAtencao(QStringLiteral("Nenhum arquivo XML foi encontrado na seleção. Verifique..."));
        return;
    case ResultadoExportacaoXml::Situacao::ErroArquivo:
        MensagemAtencao(QStringLiteral("Não foi possível gravar o arquivo compactado \" %1 \".\n\n%2")
                         .arg(QDir::toNativeSeparators(r.pastaPeriodo + QStringLiteral(".zip")), r.erro));
        return;
    case ResultadoExportacaoXml::Situacao::Gerado:
        break;
    }
    // A file that could not be copied leaves the archive short: no success.
    QString sucesso = r.naoCopiados > 0
                          ? QStringLiteral("O arquivo compactado foi gerado sem %1 arquivo(s) XML que não puderam ser "
                                           "copiados (%2). Verifique...")
                                .arg(r.naoCopiados)
                                .arg(r.erroCopia)
                          : QStringLiteral("Arquivos Gerados com Sucesso!!!");
    sucesso += QStringLiteral("\n\nArquivos exportados: %1").arg(r.encontrados);
    if (r.ausentes > 0)
        sucesso += QStringLiteral("\nArquivos não encontrados: %1").arg(r.ausentes);
    if (r.naoCopiados > 0)
        sucesso += QStringLiteral("\nArquivos não copiados: %1").arg(r.naoCopiados);
    sucesso += QStringLiteral("\n\n") + QDir::toNativeSeparators(r.arquivo);
    MensagemAtencao(sucesso);

    if (!Confirmar(QStringLiteral("Desejas Enviar um E-mail das Notas Fiscais Eletrônicas?")))
        return;
    try {
        EnviarEmailOutlook(QStringLiteral("Notas Fiscais Eletrônicas do Período de ") + edtdata_inicial->text() +
                               QStringLiteral(" à ") + edtdata_final->text(),
                           QStringLiteral("Segue em Anexo os Arquivos XML das Notas Fiscais Eletrônicas.\r\n\n"), {},
                           {r.arquivo});
    } catch (const std::exception& e) {
        MensagemAtencao(QString::fromUtf8(e.what()));
    }
}

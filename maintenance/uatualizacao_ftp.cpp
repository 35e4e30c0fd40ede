#include "maintenance/uatualizacao_ftp.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "maintenance/dialogos_manutencao.h"
#include "services/atualizacao_programa.h"
#include "services/funcoes_arquivo.h"
#include "services/globais.h"
#include "services/inicializacao.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/os/ini_file.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShowEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmatualizacao_ftp::Tfrmatualizacao_ftp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmatualizacao_ftp"));
    setWindowTitle(QStringLiteral("Atualização do Sistema ( Internet )..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    os::IniFile ini(ObterDiretorioPrograma() + ArquivoIni);
    ini.load();
    arquivoAutoridades = ini.value(QStringLiteral("Atualizacao_FTP"), QStringLiteral("Autoridades"));

    gg = new QProgressBar(this);
    gg->setObjectName(QStringLiteral("gg"));
    gg->setStyleSheet(QStringLiteral("QProgressBar { background: white; } QProgressBar::chunk { background: blue; }"));
    gg->setRange(0, 1);
    gg->setValue(0);
    lblstatus = new QLabel(this);
    lblstatus->setObjectName(QStringLiteral("lblstatus"));
    lblstatus->setAlignment(Qt::AlignCenter);
    QFont negrito = lblstatus->font();
    negrito.setBold(true);
    lblstatus->setFont(negrito);
    btnupgrade = new QPushButton(QStringLiteral("&Atualizar"), this);
    btnupgrade->setObjectName(QStringLiteral("btnupgrade"));
    btnsair = new QPushButton(QStringLiteral("Sair"), this);
    btnsair->setObjectName(QStringLiteral("btnsair"));
    connect(btnupgrade, &QPushButton::clicked, this, &Tfrmatualizacao_ftp::btnupgradeClick);
    connect(btnsair, &QPushButton::clicked, this, &QDialog::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnupgrade);
    botoes->addWidget(btnsair);
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Atualização do Sistema pela Internet"), this);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setFont(negrito);
    layout->addWidget(titulo);
    layout->addStretch(1);
    layout->addWidget(lblstatus);
    layout->addWidget(gg);
    layout->addLayout(botoes);
    resize(520, 220);
    btnupgrade->setFocus();
}

void Tfrmatualizacao_ftp::btnupgradeClick()
{
    OrigemAtualizacaoFtp origem = LerOrigemAtualizacaoFtp();
    origem.arquivoAutoridades = arquivoAutoridades;
    QElapsedTimer inicio;
    QString nome;
    PassoAtualizacaoFtp passo;
    passo.status = [this, &nome, &inicio](const QString& texto) {
        if (texto.startsWith(QLatin1String("Baixando o Arquivo "))) {
            nome = texto.mid(19);
            inicio.start();
        }
        lblstatus->setText(texto);
        lblstatus->repaint();
        QApplication::processEvents();
    };
    passo.progresso = [this, &nome, &inicio](qint64 feito, qint64 total) {
        if (total > 0) {
            gg->setRange(0, 1000);
            gg->setValue(static_cast<int>(feito * 1000 / total));
        }
        const double segundos = inicio.isValid() ? inicio.elapsed() / 1000.0 : 0.0;
        const double taxa = segundos > 0 ? feito / 1024.0 / segundos : 0.0;
        lblstatus->setText(QStringLiteral("Baixando o Arquivo ") + nome + QLatin1Char(' ')
                           + QString::number(taxa, 'f', 2) + QStringLiteral(" KB/s"));
        QApplication::processEvents();
        return true;
    };
    btnupgrade->setEnabled(false);
    const ResultadoAtualizacaoFtp resultado =
        BaixarAtualizacaoFtp(origem, QDir(PastaServidor).filePath(PastaUpgrade), passo);
    gg->setRange(0, 1);
    gg->setValue(0);
    lblstatus->clear();
    btnupgrade->setEnabled(true);
    if (!IniciaAtualizador(resultado))
        return;
    ExecutarAtualizacao(QStringLiteral("Download"), origem.diretorio, caminhoExecutavel);
    close();
}

void Tfrmatualizacao_ftp::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (VerificarAcessoNaPrimeiraVez(this, verificado_) && !ChavePublicaAtualizacaoInstalada()) {
        MensagemAtencao(MensagemAtualizacaoNaoConfigurada);
        RecusarTela(this);
    }
}

void Tfrmatualizacao_ftp::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(evento);
}

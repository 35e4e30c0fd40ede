#include "admin/udados_programa.h"

#include "services/atualizacao_programa.h"
#include "services/funcoes_arquivo.h"
#include "services/globais.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLibrary>
#include <QMouseEvent>

namespace {

QString comBarra(QString pasta)
{
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta;
}

// A companion as this build names it: the Windows name, else without ".exe"
// or as the platform names a library.
QString dataCompanheiro(const QString& pasta, const QString& nome)
{
    QStringList candidatos{pasta + nome};
    if (nome.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        candidatos << pasta + nome.chopped(4);
    else if (nome.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        candidatos << pasta + QStringLiteral("lib") + nome.chopped(4) + QStringLiteral(".so");
    for (const QString& c : candidatos)
        if (QFileInfo(c).isFile())
            return ObterDataArquivo(c);
    return {};
}

QLabel* rotulo(QWidget* pai, const char* nome)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    return l;
}

} // namespace

QString ArquivoEsquemaMaisRecente(const QString& pastaPrograma)
{
    const QDir pasta(comBarra(pastaPrograma) + QStringLiteral("schemas"));
    if (!pasta.exists())
        return {};
    QFileInfo maisRecente;
    // Unsorted: on equal dates the first one found wins.
    for (const QFileInfo& info : pasta.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted))
        if (!maisRecente.exists() || info.lastModified() > maisRecente.lastModified())
            maisRecente = info;
    if (!maisRecente.exists())
        return {};
    return ObterDataArquivo(maisRecente.absoluteFilePath()) + QStringLiteral(" (arquivo mais recente)");
}

void RestaurarCorRotulos(QWidget* janela)
{
    if (!janela)
        return;
    for (const char* nome : {"lblfavoritos", "lblservidor", "lbllocal"})
        if (auto* l = janela->findChild<QLabel*>(QLatin1String(nome)))
            l->setStyleSheet(QStringLiteral("color: black;"));
}

TPainelDadosPrograma::TPainelDadosPrograma(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pnldados_programa"));
    setFrameShape(QFrame::StyledPanel);
    lblservidor = rotulo(this, "lblservidor");
    lbllocal = rotulo(this, "lbllocal");
    lbldata_executavel = rotulo(this, "lbldata_executavel");
    lbldata_dll_importacao_xml = rotulo(this, "lbldata_dll_importacao_xml");
    lbldata_nfe = rotulo(this, "lbldata_nfe");
    lbldata_cte = rotulo(this, "lbldata_cte");
    lbldata_mdfe = rotulo(this, "lbldata_mdfe");
    lbldata_schemas = rotulo(this, "lbldata_schemas");
    auto* linhas = new QFormLayout(this);
    linhas->addRow(QStringLiteral("Servidor:"), lblservidor);
    linhas->addRow(QStringLiteral("Local:"), lbllocal);
    linhas->addRow(QStringLiteral("Executável:"), lbldata_executavel);
    linhas->addRow(QStringLiteral("Importação XML:"), lbldata_dll_importacao_xml);
    linhas->addRow(QStringLiteral("NF-e:"), lbldata_nfe);
    linhas->addRow(QStringLiteral("CT-e:"), lbldata_cte);
    linhas->addRow(QStringLiteral("MDF-e:"), lbldata_mdfe);
    linhas->addRow(QStringLiteral("Schemas:"), lbldata_schemas);
    // The two folders open with a click; the mouse over one turns it blue.
    for (QLabel* pasta : {lblservidor, lbllocal}) {
        pasta->setCursor(Qt::PointingHandCursor);
        pasta->setMouseTracking(true);
        pasta->installEventFilter(this);
    }
    abrirPasta = [](const QString& pasta) { AbrirArquivoLink(pasta); };
    setMouseTracking(true);
    installEventFilter(this);
    hide();
}

void TPainelDadosPrograma::Preencher()
{
    const QString pasta = comBarra(pastaPrograma.isEmpty() ? ObterDiretorioPrograma() : pastaPrograma);
    lblservidor->setText(PastaServidor);
    lbllocal->setText(pasta);
    lbldata_executavel->setText(ObterDataArquivo(QCoreApplication::applicationFilePath()));
    lbldata_dll_importacao_xml->setText(dataCompanheiro(pasta, QStringLiteral("Importacao_Arquivo_XML.dll")));
    lbldata_nfe->setText(dataCompanheiro(pasta, QStringLiteral("NFe.exe")));
    lbldata_cte->setText(dataCompanheiro(pasta, QStringLiteral("CTe.exe")));
    lbldata_mdfe->setText(dataCompanheiro(pasta, QStringLiteral("MDFe.exe")));
    lbldata_schemas->setText(ArquivoEsquemaMaisRecente(pasta));
}

void TPainelDadosPrograma::Alternar(int alturaJanela, int larguraJanela, int alturaBarraStatus,
                                    int larguraBarraEsquerda)
{
    if (isHidden()) {
        Preencher();
        adjustSize();
        move(larguraJanela - 2 * larguraBarraEsquerda - width() + 33,
             alturaJanela - 2 * alturaBarraStatus - height() - 36);
        raise();
    }
    setVisible(isHidden());
}

void TPainelDadosPrograma::AcompanharMouse(QWidget* widget)
{
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

bool TPainelDadosPrograma::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == lblservidor || objeto == lbllocal) {
        auto* pasta = static_cast<QLabel*>(objeto);
        switch (evento->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove:
            pasta->setStyleSheet(QStringLiteral("color: blue;"));
            return evento->type() == QEvent::MouseMove; // the panel's own move would turn it black
        case QEvent::MouseButtonRelease: {
            const auto* m = static_cast<QMouseEvent*>(evento);
            if (m->button() == Qt::LeftButton && pasta->rect().contains(m->position().toPoint()) && abrirPasta) {
                abrirPasta(pasta->text());
                return true;
            }
            break;
        }
        default:
            break;
        }
        return QFrame::eventFilter(objeto, evento);
    }
    if (evento->type() == QEvent::MouseMove)
        RestaurarCorRotulos(window());
    return QFrame::eventFilter(objeto, evento);
}

#include "invoice_flow/exportacao_xml.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/globais.h"
#include "services/inicializacao.h"
#include "services/parsis.h"
#include "services/programas_companheiros.h"

#include <QDir>
#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The tree below the period folder, in the order it is made.
const char* const kSubpastasExportacaoXml[] = {"NFe",     "NFe/Autorizada", "NFe/Cancelada",  "NFe/Inutilizada",
                                               "NFe/Denegada", "NFe-CC",    "CTe",            "CTe/Autorizada",
                                               "CTe/Cancelada", "CTe/Inutilizada", "CTe-CC"};

struct PastaStatusXml {
    const char* status;
    const char* pasta;
};
const PastaStatusXml kPastasNFe[] = {{"NFE Autorizada", "NFe/Autorizada"},
                                     {"Cancelada", "NFe/Cancelada"},
                                     {"NFE Inutilizada", "NFe/Inutilizada"},
                                     {"NFE Denegada", "NFe/Denegada"}};
const PastaStatusXml kPastasCTe[] = {{"CTE Autorizada", "CTe/Autorizada"},
                                     {"CTE Cancelada", "CTe/Cancelada"},
                                     {"CTE Inutilizada", "CTe/Inutilizada"}};
const QString kCartaAutorizada = QStringLiteral("CCE Autorizada");

fs::path caminhoFs(const QString& caminho)
{
    return fs::path(caminho.toStdU16String());
}

// The NF-e statuses the choice takes.
QStringList statusNFeEscolhidos(StatusExportacaoNFe status)
{
    switch (status) {
    case StatusExportacaoNFe::Autorizadas:
        return {QStringLiteral("NFE Autorizada")};
    case StatusExportacaoNFe::CanceladasInutilizadas:
        return {QStringLiteral("Cancelada"), QStringLiteral("NFE Inutilizada")};
    case StatusExportacaoNFe::Denegadas:
        return {QStringLiteral("NFE Denegada")};
    case StatusExportacaoNFe::Todas:
        break;
    }
    QStringList todos;
    for (const PastaStatusXml& p : kPastasNFe)
        todos << QString::fromUtf8(p.status);
    return todos;
}

template <std::size_t N>
QString pastaDoStatus(const PastaStatusXml (&tabela)[N], const QString& status)
{
    for (const PastaStatusXml& p : tabela)
        if (status == QString::fromUtf8(p.status))
            return QString::fromUtf8(p.pasta);
    return {};
}

// " AND (STATUS = :S0 OR STATUS = :S1 ...)" with its values bound.
QString condicaoStatus(const QStringList& status)
{
    QStringList partes;
    for (int i = 0; i < status.size(); ++i)
        partes << QStringLiteral("STATUS = :S%1").arg(i);
    return QStringLiteral(" AND (") + partes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// Exports are readable by their owner alone, whatever the umask.
constexpr fs::perms modoExportacao = fs::perms::owner_read | fs::perms::owner_write;

class CopiaExportacaoXml {
public:
    CopiaExportacaoXml(const QString& pastaPeriodo, ResultadoExportacaoXml& r, const std::function<void()>& avancar)
        : periodo_(pastaPeriodo), r_(r), avancar_(avancar)
    {
    }

    // One document of the selection: its file, when found, into `destino`
    // (relative to the period folder) under `nome`.
    void copiar(const QStringList& origens, const QString& destino, const QString& nome)
    {
        ++r_.selecionados;
        if (avancar_)
            avancar_();
        if (!NomeArquivoXmlSeguro(nome)) {
            ++r_.ausentes;
            return;
        }
        for (const QString& origem : origens) {
            std::error_code erro;
            if (!fs::is_regular_file(caminhoFs(origem), erro))
                continue;
            const fs::path alvo = caminhoFs(periodo_) / caminhoFs(destino) / caminhoFs(nome);
            if (fs::copy_file(caminhoFs(origem), alvo, fs::copy_options::overwrite_existing, erro)) {
                // The company's documents, for the person who exports them.
                fs::permissions(alvo, modoExportacao, erro);
                ++r_.encontrados;
                return;
            }
            // Found but not copied (a full disk, a name taken): not a missing file.
            if (r_.naoCopiados++ == 0)
                r_.erroCopia = QString::fromStdString(erro.message()) + QStringLiteral(": ") + origem;
            return;
        }
        ++r_.ausentes;
    }

private:
    QString periodo_;
    ResultadoExportacaoXml& r_;
    const std::function<void()>& avancar_;
};

void abrirPeriodo(db::Query& q, const OpcoesExportacaoXml& opcoes, const QStringList& status)
{
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setDateTime(QStringLiteral("INICIAL"), opcoes.inicial.startOfDay());
    // The final date taken whole.
    q.setDateTime(QStringLiteral("SEGUINTE"), opcoes.final_.addDays(1).startOfDay());
    for (int i = 0; i < status.size(); ++i)
        q.setString(QStringLiteral("S%1").arg(i), status[i]);
    q.open();
}

const QString kPeriodoSql = QStringLiteral(" WHERE EMPRESA = :EMPRESA AND EMISSAO >= :INICIAL AND EMISSAO < :SEGUINTE");

void exportarNFe(db::Transaction& tr, const OpcoesExportacaoXml& opcoes, CopiaExportacaoXml& copia)
{
    const QStringList status = statusNFeEscolhidos(opcoes.status);
    db::Query q(tr, QStringLiteral("SELECT IDENTIFICACAO_XML, STATUS FROM NOTA") + kPeriodoSql +
                        condicaoStatus(status) + QStringLiteral(" ORDER BY SERIE, NUMERO"));
    abrirPeriodo(q, opcoes, status);
    for (; !q.eof(); q.next()) {
        const QString chave = q.field(QStringLiteral("IDENTIFICACAO_XML")).asString().trimmed();
        copia.copiar({ObterArquivoXmlNFe(chave)}, pastaDoStatus(kPastasNFe, q.field(QStringLiteral("STATUS")).asString()),
                     chave + QStringLiteral("-nfe.xml"));
    }
    if (opcoes.status != StatusExportacaoNFe::Todas && opcoes.status != StatusExportacaoNFe::Autorizadas)
        return;
    db::Query cartas(tr, QStringLiteral("SELECT SEQ, IDENTIFICACAO_XML, EMISSAO FROM IT_NOTA_CARTA_CORRECAO") +
                             kPeriodoSql + condicaoStatus({kCartaAutorizada}) +
                             QStringLiteral(" ORDER BY SERIE, NUMERO, SEQ"));
    abrirPeriodo(cartas, opcoes, {kCartaAutorizada});
    const QString logs = ParsisEmpresaAtual().ENDERECO_SALVAR_XML_NFE();
    for (; !cartas.eof(); cartas.next()) {
        const QString id = cartas.field(QStringLiteral("IDENTIFICACAO_XML")).asString().trimmed();
        QStringList origens{ObterArquivoXmlCCe(cartas.field(QStringLiteral("SEQ")).asInt(), id,
                                               cartas.field(QStringLiteral("EMISSAO")).asDateTime().date())};
        // The NF-e companion's log folder keeps the letters it could not file.
        if (!logs.trimmed().isEmpty())
            origens << QDir(logs).filePath(QStringLiteral("Logs/") + id + QStringLiteral(".xml"));
        copia.copiar(origens, QStringLiteral("NFe-CC"), id + QStringLiteral(".xml"));
    }
}

void exportarCTe(db::Transaction& tr, const OpcoesExportacaoXml& opcoes, CopiaExportacaoXml& copia)
{
    const QString pastaCTe = ObterPastaXmlCTe();
    QStringList status;
    for (const PastaStatusXml& p : kPastasCTe)
        status << QString::fromUtf8(p.status);
    db::Query q(tr, QStringLiteral("SELECT IDENTIFICACAO_ARQUIVO_XML_CTE, STATUS FROM CONHECIMENTO_TRANSPORTE") +
                        kPeriodoSql + condicaoStatus(status) + QStringLiteral(" ORDER BY SERIE, NUMERO"));
    abrirPeriodo(q, opcoes, status);
    for (; !q.eof(); q.next()) {
        const QString arquivo = q.field(QStringLiteral("IDENTIFICACAO_ARQUIVO_XML_CTE")).asString().trimmed();
        copia.copiar({pastaCTe + arquivo}, pastaDoStatus(kPastasCTe, q.field(QStringLiteral("STATUS")).asString()),
                     arquivo);
    }
    db::Query cartas(tr, QStringLiteral("SELECT IDENTIFICACAO_XML FROM CARTA_CORRECAO_CTE") + kPeriodoSql +
                             condicaoStatus({kCartaAutorizada}) + QStringLiteral(" ORDER BY SERIE, NUMERO, SEQ"));
    abrirPeriodo(cartas, opcoes, {kCartaAutorizada});
    for (; !cartas.eof(); cartas.next()) {
        const QString id = cartas.field(QStringLiteral("IDENTIFICACAO_XML")).asString().trimmed();
        const QString arquivo = id + QStringLiteral("-procEventoCTe.xml");
        copia.copiar({pastaCTe + arquivo}, QStringLiteral("CTe-CC"), arquivo);
    }
}

// The period folder made afresh with its subfolders; the folder that could
// not be made is returned (empty on success). An earlier run's files never
// stay: an invoice cancelled since would be packed under "Autorizada" too.
QString prepararPeriodo(const QString& pastaPeriodo)
{
    std::error_code erro;
    const fs::path periodo = caminhoFs(pastaPeriodo);
    if (fs::exists(periodo, erro))
        fs::remove_all(periodo, erro);
    fs::create_directories(periodo, erro);
    if (!fs::is_directory(periodo, erro))
        return pastaPeriodo;
    for (const char* sub : kSubpastasExportacaoXml) {
        fs::create_directory(periodo / sub, erro);
        if (!fs::is_directory(periodo / sub, erro))
            return QDir(pastaPeriodo).filePath(QString::fromLatin1(sub));
    }
    return {};
}

struct LiberarZipExportacaoXml {
    void operator()(archive* a) const { archive_write_free(a); }
};

// Packs the tree below `pastaPeriodo` into `arquivo`, names relative to the
// period folder. Written beside its name, which it takes only when complete.
QString compactar(const QString& pastaPeriodo, const QString& arquivo)
{
    const QString parcial = arquivo + QStringLiteral(".parcial");
    std::unique_ptr<archive, LiberarZipExportacaoXml> a(archive_write_new());
    const QByteArray destino = QFile::encodeName(parcial);
    if (archive_write_set_format_zip(a.get()) != ARCHIVE_OK ||
        archive_write_open_filename(a.get(), destino.constData()) != ARCHIVE_OK)
        return QString::fromUtf8(archive_error_string(a.get()));
    std::error_code erroModo;
    fs::permissions(caminhoFs(parcial), modoExportacao, erroModo);
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entrada(archive_entry_new(), archive_entry_free);
    const fs::path raiz = caminhoFs(pastaPeriodo);
    std::vector<fs::path> caminhos;
    std::error_code erro;
    for (auto it = fs::recursive_directory_iterator(raiz, erro); !erro && it != fs::recursive_directory_iterator();
         it.increment(erro))
        caminhos.push_back(it->path());
    if (erro)
        return QString::fromStdString(erro.message());
    std::sort(caminhos.begin(), caminhos.end());
    QString falha;
    for (const fs::path& caminho : caminhos) {
        const bool pasta = fs::is_directory(caminho, erro);
        QString nome = QString::fromStdU16String(caminho.lexically_relative(raiz).generic_u16string());
        if (pasta)
            nome += QLatin1Char('/');
        archive_entry_clear(entrada.get());
        const QByteArray nomeUtf8 = nome.toUtf8();
        archive_entry_set_pathname_utf8(entrada.get(), nomeUtf8.constData());
        archive_entry_set_filetype(entrada.get(), pasta ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(entrada.get(), pasta ? 0755 : 0644);
        QByteArray dados;
        if (!pasta) {
            QFile f(QString::fromStdU16String(caminho.u16string()));
            if (!f.open(QIODevice::ReadOnly)) {
                falha = f.errorString();
                break;
            }
            dados = f.readAll();
            archive_entry_set_size(entrada.get(), dados.size());
        }
        if (archive_write_header(a.get(), entrada.get()) != ARCHIVE_OK ||
            (!dados.isEmpty() && archive_write_data(a.get(), dados.constData(), static_cast<size_t>(dados.size())) < 0)) {
            falha = QString::fromUtf8(archive_error_string(a.get()));
            break;
        }
    }
    if (falha.isEmpty() && archive_write_close(a.get()) != ARCHIVE_OK)
        falha = QString::fromUtf8(archive_error_string(a.get()));
    a.reset();
    if (falha.isEmpty() && !QFile::rename(parcial, arquivo))
        falha = QStringLiteral("o arquivo não pôde ser gravado com o nome final");
    if (!falha.isEmpty())
        QFile::remove(parcial);
    return falha;
}

} // namespace

QString NomePeriodoExportacaoXml(const QDate& inicial, const QDate& final_)
{
    const QString formato = QStringLiteral("dd_MM_yyyy");
    return inicial.toString(formato) + QStringLiteral("_a_") + final_.toString(formato);
}

QString PastaEmpresaExportacaoXml(const QString& pastaDestino, int empresa)
{
    return QDir(pastaDestino).filePath(QStringLiteral("Arquivo_XML_NFe/Empresa_") + QString::number(empresa));
}

bool NomeArquivoXmlSeguro(const QString& nome)
{
    return !nome.isEmpty() && !nome.contains(QLatin1Char('/')) && !nome.contains(QLatin1Char('\\')) &&
           !nome.contains(QStringLiteral("..")) && !nome.contains(QChar(0));
}

bool CriarPastaEmpresaExportacaoXml(const QString& pastaDestino, int empresa)
{
    std::error_code erro;
    const fs::path pasta = caminhoFs(PastaEmpresaExportacaoXml(pastaDestino, empresa));
    fs::create_directories(pasta, erro);
    return fs::is_directory(pasta, erro);
}

QString MensagemPastaExportacaoXml(const QString& pasta)
{
    return QStringLiteral("O Sistema não Conseguiu Criar a Pasta \" %1 \"\r\rEntre em Contato com o Suporte da %2. "
                          "Fone: %3.")
        .arg(QDir::toNativeSeparators(pasta), SuporteTecnicoNome, SuporteTecnicoFone);
}

ResultadoExportacaoXml ExportarArquivosXml(const db::Database& banco, const OpcoesExportacaoXml& opcoes,
                                           const std::function<void()>& avancar)
{
    ResultadoExportacaoXml r;
    const QString pastaEmpresa = PastaEmpresaExportacaoXml(opcoes.pastaDestino, EmpresaAtual);
    r.pastaPeriodo = QDir(pastaEmpresa).filePath(NomePeriodoExportacaoXml(opcoes.inicial, opcoes.final_));
    const QString arquivo = r.pastaPeriodo + QStringLiteral(".zip");
    // An older archive of the period never stays to be sent for this run.
    std::error_code erro;
    fs::remove(caminhoFs(arquivo), erro);
    if (!CriarPastaEmpresaExportacaoXml(opcoes.pastaDestino, EmpresaAtual)) {
        r.situacao = ResultadoExportacaoXml::Situacao::ErroPasta;
        r.pastaComErro = pastaEmpresa;
        return r;
    }
    r.pastaComErro = prepararPeriodo(r.pastaPeriodo);
    if (!r.pastaComErro.isEmpty()) {
        r.situacao = ResultadoExportacaoXml::Situacao::ErroPasta;
        return r;
    }

    CopiaExportacaoXml copia(r.pastaPeriodo, r, avancar);
    db::Transaction tr(banco);
    tr.start();
    if (opcoes.tipo != TipoExportacaoXml::CTe)
        exportarNFe(tr, opcoes, copia);
    if (opcoes.tipo != TipoExportacaoXml::NFe)
        exportarCTe(tr, opcoes, copia);
    tr.rollback();

    if (r.encontrados == 0) {
        r.situacao = ResultadoExportacaoXml::Situacao::Nenhum;
        return r;
    }
    r.erro = compactar(r.pastaPeriodo, arquivo);
    if (!r.erro.isEmpty()) {
        r.situacao = ResultadoExportacaoXml::Situacao::ErroArquivo;
        return r;
    }
    r.arquivo = arquivo;
    r.situacao = ResultadoExportacaoXml::Situacao::Gerado;
    return r;
}

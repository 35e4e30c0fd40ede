/*
 * Starts the companion programs as separate processes, loads their libraries, builds the paths of
 * the NF-e and CT-e files and records invoices addressed to the company. ExecutarNFe and
 * ExecutarCTe pass through ExecutarProgramaParametros, which builds the positional arguments and
 * hands them to IniciarProgramaCompanheiro; a successful start also notes which company it was
 * for. Arguments and paths read globals such as EmpresaAtual and PastaServidor at the moment of
 * the call, so those must be set first and a change of company shows in the next call.
 */
#include "services/programas_companheiros.h"
#include "services/numeracao.h"

#include "services/funcoes_arquivo.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/os/process.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>

#include <stdexcept>

namespace {

QString pastaCompanheiros()
{
    // A folder set in PastaProgramasCompanheiros takes precedence over the programs' own. The
    // closing delimiter lets callers append a file name directly.
    const QString pasta = PastaProgramasCompanheiros.isEmpty() ? ObterPastaProgramas() : PastaProgramasCompanheiros;
    return IncluirDelimitadorFinal(pasta);
}

QString zeroQuandoVazio(const QString& valor)
{
    // The arguments are positional: an empty one would disappear once the list is joined by blanks
    // and shift those after it.
    return valor.isEmpty() ? QStringLiteral("0") : valor;
}

void carregarBiblioteca(QLibrary*& biblioteca, const QString& nome)
{
    // Loading again is harmless. When a load fails the pointer stays null, so the next call tries
    // anew; when it succeeds the pointer owns the object until liberarBiblioteca.
    if (biblioteca)
        return;
    auto* nova = new QLibrary(pastaCompanheiros() + nome);
    if (nova->load())
        biblioteca = nova;
    else
        delete nova;
}

void liberarBiblioteca(QLibrary*& biblioteca)
{
    if (!biblioteca)
        return;
    // Deleting a QLibrary does not unload it, so that is done explicitly. Setting the pointer to
    // null afterwards allows a later load.
    biblioteca->unload();
    delete biblioteca;
    biblioteca = nullptr;
}

QHash<QString, int>& empresasCompanheiros()
{
    // Lives in memory only: the company of each program's last successful start in this session.
    static QHash<QString, int> empresas;
    return empresas;
}

// The folder and the letter case do not count, so "bin/NFe.exe" and "nfe.exe" share one entry; the
// extension does count.
QString chaveCompanheiro(const QString& programa) { return QFileInfo(programa).fileName().toLower(); }

QString pastaServidorSemBarra()
{
    QString pasta = PastaServidor;
    // Strips repeated separators of both kinds, "/dados//" giving "/dados", but leaves a lone "/"
    // because it is the root.
    while (pasta.size() > 1 && (pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QLatin1Char('\\'))))
        pasta.chop(1);
    return pasta;
}

// The issue date as the screens and the XML give it.
QDateTime lerEmissao(const QString& texto)
{
    const QString t = texto.trimmed();
    // A format has to match the whole text, so a day without a time fails the first two and is
    // read by the third as midnight.
    for (const char* formato : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(formato));
        if (d.isValid())
            return d;
    }
    // The XML's form keeps the issuer's local time; its offset is dropped.
    QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
    // A time ending in "T10:20:00-03:00" stays 10:20 whatever the station's time zone, because
    // only the date and clock parts are carried over.
    if (iso.isValid())
        return QDateTime(iso.date(), iso.time());
    return {};
}

} // namespace

QString CaminhoProgramaCompanheiro(const QString& programa)
{
    const QString caminho = pastaCompanheiros() + programa;
    // A system whose programs have no extension finds "NFe" when "NFe.exe" was asked for. When
    // neither exists the path with the extension is returned, so callers still have to test for
    // the file.
    if (!QFileInfo(caminho).isFile() && programa.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
        const QString semExtensao = caminho.chopped(4);
        if (QFileInfo(semExtensao).isFile())
            return semExtensao;
    }
    return caminho;
}

QStringList ArgumentosProgramaCompanheiro(const QString& comando, const QString& campo3, const QString& campo4,
                                          const QString& campo9)
{
    // The order is the contract with the companions: command, company, two fields of the caller, a
    // fixed "0", user, version, this program's name and a last field, which may be empty.
    return {comando,
            QString::number(EmpresaAtual),
            zeroQuandoVazio(campo3),
            zeroQuandoVazio(campo4),
            QStringLiteral("0"),
            QString::number(UsuarioAtual),
            VersaoCompilacao,
            ObterNomePrograma(),
            campo9};
}

QString LinhaComandoCompanheiro(const QStringList& argumentos)
{
    // Nothing is quoted, so an argument containing blanks cannot be told apart in the result.
    // IniciarProgramaCompanheiro passes the list itself and does not use this line.
    return argumentos.join(QLatin1Char(' '));
}

bool IniciarProgramaCompanheiro(const QString& programa, const QStringList& argumentos,
                                const QString& mensagemAusente)
{
    // The resolved path serves the request to close, the count of running instances and the start,
    // so all three refer to the same file even when the extension was dropped.
    const QString caminho = CaminhoProgramaCompanheiro(programa);
    // One window per companion: the instance started before is asked to close.
    // One still at work (sending a document) is never forced: the new command
    // waits for it to end.
    EncerrarProcesso(caminho);
    if (os::runningOwnProcesses(caminho) > 0) {
        MensagemAtencao(QStringLiteral("O Aplicativo ") + QFileInfo(programa).fileName()
                        + QStringLiteral(" ainda está em execução, concluindo o documento anterior. Aguarde o término "
                                         "e tente novamente..."));
        return false;
    }
    if (!QFileInfo(caminho).isFile()) {
        // The companions are not part of the system: after the message of the
        // caller, the user is told where the program goes.
        const QString nome = QFileInfo(programa).fileName();
        // The name is shown without ".exe", a form CaminhoProgramaCompanheiro also accepts.
        const QString semExtensao =
            nome.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ? nome.chopped(4) : nome;
        MensagemAtencao(mensagemAusente + QStringLiteral("\nO programa não faz parte do sistema: instale-o na pasta \"")
                        + QDir::toNativeSeparators(pastaCompanheiros()) + QStringLiteral("\" com o nome \"")
                        + semExtensao + QStringLiteral("\"."));
        return false;
    }
    QString erro;
    // A negative result means the start failed, with the reason in erro. In the message, value(0)
    // gives an empty text for an empty list instead of failing.
    if (os::startProgram(caminho, argumentos, QString(), &erro) < 0) {
        MensagemAtencao(QStringLiteral("O sistema não conseguiu iniciar o arquivo \"") + programa
                        + QStringLiteral("\" para o comando \"") + argumentos.value(0) + QStringLiteral("\": ")
                        + erro);
        return false;
    }
    // Noted only after a successful start, so a refused one leaves the earlier entry. The company
    // is the one current at the start, even if the user changes it while the companion runs.
    empresasCompanheiros().insert(chaveCompanheiro(programa), EmpresaAtual);
    return true;
}

int EmpresaProgramaCompanheiro(const QString& programa)
{
    // Gives 0 for a program not started in this session, or not since
    // EsquecerEmpresasCompanheiros.
    return empresasCompanheiros().value(chaveCompanheiro(programa), 0);
}

void EsquecerEmpresasCompanheiros() { empresasCompanheiros().clear(); }

bool ExecutarProgramaParametros(const QString& programa, const QString& comando, const QString& campo3,
                                const QString& campo4, const QString& quintoTexto, const QString& campo9)
{
    Q_UNUSED(quintoTexto) // kept by the callers' signature; field 5 is always "0"
    return IniciarProgramaCompanheiro(programa, ArgumentosProgramaCompanheiro(comando, campo3, campo4, campo9),
                                      QStringLiteral("O sistema não conseguiu localizar o arquivo \"") + programa
                                          + QStringLiteral("\" para o comando \"") + comando + QStringLiteral("\""));
}

bool ExecutarNFe(const QString& comando, const QString& campo3, const QString& campo4, const QString& quintoTexto,
                 const QString& campo9)
{
    return ExecutarProgramaParametros(ProgramaNFe, comando, campo3, campo4, quintoTexto, campo9);
}

bool ExecutarCTe(const QString& comando, const QString& campo3, const QString& campo4, const QString& quintoTexto)
{
    return ExecutarProgramaParametros(ProgramaCTe, comando, campo3, campo4, quintoTexto, QString());
}

void VerificarValidadeCertificado()
{
    if (IdeEmExecucao())
        return;
    // A station without the NF-e program (it is installed apart from the
    // system) has no certificate to check: a message at every start would only
    // hide the ones that matter. The NF-e actions still say where it goes.
    if (!QFileInfo(CaminhoProgramaCompanheiro(ProgramaNFe)).isFile())
        return;
    ExecutarNFe(QStringLiteral("Validade_Certificado"));
}

void CarregarDllCte()
{
    // The name has no extension because QLibrary tries the platform's own suffixes.
    carregarBiblioteca(BibliotecaCte, QStringLiteral("CTe"));
}

void LiberarDllCte()
{
    liberarBiblioteca(BibliotecaCte);
}

void CarregarDllImportacaoXml()
{
    carregarBiblioteca(BibliotecaImportacaoXml, QStringLiteral("Importacao_Arquivo_XML"));
}

void LiberarDllImportacaoXml()
{
    liberarBiblioteca(BibliotecaImportacaoXml);
}

QString ObterPastaNFeEmpresa()
{
    // The server folder comes without its final separator, so exactly one stands before "NF-e".
    // The result ends in "/", which the file functions below rely on.
    return PastaDaEmpresa(pastaServidorSemBarra() + QStringLiteral("/NF-e"), EmpresaAtual) + QLatin1Char('/');
}

QString ObterArquivoXmlNFe(const QString& chaveAcesso)
{
    // Characters 3 to 6 of the access key hold the year and month of issue: a key starting with
    // "352403" leads to the folder "202403". The century is fixed at 20.
    return ObterPastaNFeEmpresa() + QStringLiteral("20") + chaveAcesso.mid(2, 2) + chaveAcesso.mid(4, 2)
        + QStringLiteral("/NFe/") + chaveAcesso + QStringLiteral("-nfe.xml");
}

QString ObterPastaXmlCTe()
{
    return pastaServidorSemBarra() + QStringLiteral("/CT-e/");
}

QString ObterArquivoXmlCCe(int sequencia, const QString& chaveAcesso, const QDate& dataEvento)
{
    // The folder follows the month of the event, not the month in the key. The sequence takes at
    // least two digits: 3 becomes "03", and 100 stays whole.
    return ObterPastaNFeEmpresa() + dataEvento.toString(QStringLiteral("yyyyMM"))
        + QStringLiteral("/Evento/CCe/110110") + chaveAcesso
        + QString::number(sequencia).rightJustified(2, QLatin1Char('0')) + QStringLiteral("-ProcEventoNFe.xml");
}

bool RegistrarNfDestinada(db::Transaction& tr, const QString& nsu, const QString& cnpjCpf, const QString& chaveAcesso,
                          const QString& nomeDestinatario, const QString& emissao, double total,
                          const QString& status, const QString& situacao)
{
    const QDateTime dataEmissao = lerEmissao(emissao);
    // Checked before the database is touched, so an unreadable date throws with nothing written.
    // An empty text is accepted and goes on as an invalid date-time.
    if (!emissao.trimmed().isEmpty() && !dataEmissao.isValid())
        throw std::invalid_argument(
            QStringLiteral("Data de emissão inválida: %1").arg(emissao).toStdString());

    tr.ensureActive();
    db::Query existe(tr, QStringLiteral("SELECT FIRST 1 NUMERO FROM REGISTRO_NF_DESTINADA "
                                        "WHERE EMPRESA = :EMPRESA AND CHAVE_ACESSO = :CHAVE_ACESSO"));
    existe.setInt("EMPRESA", EmpresaAtual);
    existe.setString("CHAVE_ACESSO", chaveAcesso);
    existe.open();
    // The same key already stored for this company is not an error: the answer is false and the
    // stored row stays as it was. Another company may hold the same key.
    if (!existe.isEmpty())
        return false;

    db::Query inserir(tr, QStringLiteral(
                              "INSERT INTO REGISTRO_NF_DESTINADA (EMPRESA, NUMERO, NSU, CNPJ_CPF, CHAVE_ACESSO, "
                              "NOME_DESTINATARIO, EMISSAO, TOTAL, STATUS, SITUACAO) VALUES (:EMPRESA, :NUMERO, :NSU, "
                              ":CNPJ_CPF, :CHAVE_ACESSO, :NOME_DESTINATARIO, :EMISSAO, :TOTAL, :STATUS, :SITUACAO)"));
    // Every parameter is set inside the callback because the number is known only there; each call
    // thus writes a complete row under the number it receives.
    GravarComProximoNumeroDaEmpresa(tr, QStringLiteral("REGISTRO_NF_DESTINADA"), EmpresaAtual,
                                    QStringLiteral("Registro de NF-e Destinada"), 0, [&](int numero) {
                                        inserir.setInt("EMPRESA", EmpresaAtual);
                                        inserir.setInt("NUMERO", numero);
                                        inserir.setString("NSU", nsu);
                                        inserir.setString("CNPJ_CPF", cnpjCpf);
                                        inserir.setString("CHAVE_ACESSO", chaveAcesso);
                                        inserir.setString("NOME_DESTINATARIO", nomeDestinatario);
                                        inserir.setDateTime("EMISSAO", dataEmissao);
                                        inserir.setDouble("TOTAL", total);
                                        inserir.setString("STATUS", status);
                                        inserir.setString("SITUACAO", situacao);
                                        inserir.execute();
                                    });
    return true;
}

void RegistrarNfDestinada(const QString& nsu, const QString& cnpjCpf, const QString& chaveAcesso,
                          const QString& nomeDestinatario, const QString& emissao, double total,
                          const QString& status, const QString& situacao)
{
    db::Transaction& tr = *dm->trgeral;
    // The overload above leaves the commit to its caller; this one works on the shared general
    // transaction and commits only when a row was added. Retaining keeps that transaction open for
    // its other users. An exception passes through with no commit.
    if (RegistrarNfDestinada(tr, nsu, cnpjCpf, chaveAcesso, nomeDestinatario, emissao, total, status, situacao))
        tr.commitRetaining();
}

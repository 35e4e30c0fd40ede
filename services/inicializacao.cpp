/*
 * Takes a starting station from its INI file to the folder of its server. LerConfiguracaoIni
 * drives the sequence: the file is read into a ValoresIni, AplicarValoresIni copies that into the
 * globals, DecidirPastaServidor picks the folder, and if the marker file is not there the user may
 * look for it through LocalizarServidor, which writes the choice back to the INI. The globals are
 * the shared state, so they must be set before the INI is saved or MontarCaminhoBanco builds the
 * database string. Refusals end in EncerrarInicializacao, whose action can be replaced, as can the
 * file dialog.
 */
#include "services/inicializacao.h"

#include "services/funcoes_arquivo.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "platform/os/ini_file.h"

#include <QFileDialog>
#include <QFileInfo>

#include <cstdlib>
#include <exception>
#include <limits>

namespace {

// Held in a function so that it is built on first use, whenever DefinirEncerramentoInicializacao
// is called.
EncerramentoInicializacao& encerramento()
{
    static EncerramentoInicializacao e;
    return e;
}

EscolhaArquivoServidor& escolhaServidor()
{
    static EscolhaArquivoServidor e;
    return e;
}

// Adds a slash only when the folder has no separator of its own: "/opt/sis" and "dados" give
// "/opt/sis/dados", while "C:\sis\" is joined as it stands. An empty folder gives the bare name,
// which is then relative to the current directory.
QString juntarCaminho(const QString& pasta, const QString& nome)
{
    if (pasta.isEmpty() || pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QLatin1Char('\\')))
        return pasta + nome;
    return pasta + QLatin1Char('/') + nome;
}

QString pastaOuPrograma(const QString& pastaPrograma)
{
    return pastaPrograma.isEmpty() ? ObterDiretorioPrograma() : pastaPrograma;
}

// Answers an empty string when the user cancels, which LocalizarServidor treats as no server
// found.
QString escolherNoDialogo(const QString& pastaInicial)
{
    QFileDialog dialogo;
    dialogo.setWindowTitle(QStringLiteral("Arquivo para restaurar Cópia de Segurança"));
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setDirectory(pastaInicial);
    // "?" stands for the blanks, which separate patterns in a Qt filter.
    dialogo.setNameFilter(QStringLiteral("Servidor do VEXU (Servidor?do?VEXU)"));
    dialogo.selectFile(ArquivoMarcadorServidor);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return QString();
    return dialogo.selectedFiles().constFirst();
}

QString escolherArquivoServidor(const QString& pastaInicial)
{
    return escolhaServidor() ? escolhaServidor()(pastaInicial) : escolherNoDialogo(pastaInicial);
}

} // namespace

void DefinirEncerramentoInicializacao(EncerramentoInicializacao encerrar)
{
    encerramento() = std::move(encerrar);
}

// A replacement action may return, unlike std::exit, so callers must still return false straight
// after this call and not go on with the startup.
void EncerrarInicializacao()
{
    if (encerramento()) {
        encerramento()();
        return;
    }
    std::exit(0);
}

// ---- Date format ----

QString MensagemFormatoData(const QString& formato)
{
    // Case is ignored, so "DD/MM/YYYY" passes, but "dd/MM/yy" is refused for its two-digit year.
    if (formato.toLower() == QLatin1String("dd/mm/yyyy"))
        return QString();
    return QStringLiteral("O Sistema detectou que o Windows está utilizando o Formato da Data Abreviada \"") + formato
        + QStringLiteral("\"\ndiferente do formato padrão do sistema \"dd/MM/yyyy\".\n"
                         "Para alterar, clique em Iniciar, Configurações, Painel de Controle, Configurações Regionais");
}

bool VerificarFormatoData()
{
    const QString mensagem = MensagemFormatoData(FormatosAtuais().dataAbreviada);
    if (mensagem.isEmpty())
        return true;
    MensagemAtencao(mensagem);
    EncerrarInicializacao();
    return false;
}

void ConfigurarAplicacao()
{
    TituloAplicacao = TituloAplicacaoPadrao;
    ArquivoAjuda = ArquivoAjudaPadrao;
}

// ---- The INI file ----

ValoresIni LerValoresIni(const QString& caminhoIni)
{
    ValoresIni v;
    os::IniFile ini(caminhoIni);
    // Without a file every field stays empty, and AplicarValoresIni then turns those blanks into
    // its defaults.
    v.arquivoExiste = ini.load();
    if (!v.arquivoExiste)
        return v;
    v.Empresa = ini.value(SecaoIni, QStringLiteral("Empresa"));
    v.Cliente = ini.value(SecaoIni, QStringLiteral("Cliente"));
    v.Servidor = ini.value(SecaoIni, QStringLiteral("Servidor"));
    v.Servidor_Linux = ini.value(SecaoIni, QStringLiteral("Servidor_Linux"));
    v.Porta = ini.value(SecaoIni, QStringLiteral("Porta"));
    v.LPT1 = ini.value(SecaoIni, QStringLiteral("LPT1"));
    v.LPT2 = ini.value(SecaoIni, QStringLiteral("LPT2"));
    v.LPT3 = ini.value(SecaoIni, QStringLiteral("LPT3"));
    for (const QString& nome : ini.keys(QStringLiteral("Portas")))
        v.Portas[nome.trimmed().toUpper()] = ini.value(QStringLiteral("Portas"), nome).trimmed();
    v.Usuario_padrao = ini.value(SecaoIni, QStringLiteral("Usuario_padrao"));
    v.SSLLib = ini.value(SecaoIni, QStringLiteral("SSLLib"));
    v.Prazo_espera_registro = ini.value(SecaoIni, QStringLiteral("Prazo_espera_registro"));
    v.Primeira_espera_registro = ini.value(SecaoIni, QStringLiteral("Primeira_espera_registro"));
    return v;
}

void AplicarValoresIni(const ValoresIni& v)
{
    bool inteiro = false;
    const int empresa = v.Empresa.trimmed().toInt(&inteiro);
    // A company that is not a whole number must not cost the station its
    // server and port: the other keys are still taken.
    EmpresaAtual = inteiro ? empresa : 0;
    EstacaoCliente = v.Cliente;
    PastaServidor = v.Servidor;
    CaminhoServidorLinux = v.Servidor_Linux;
    // MontarCaminhoBanco always puts the port into its string, so a blank setting needs a value
    // here.
    PortaServidor = v.Porta.isEmpty() ? QStringLiteral("3050") : v.Porta;
    PortaImpressora1 = v.LPT1;
    PortaImpressora2 = v.LPT2;
    PortaImpressora3 = v.LPT3;
    MapeamentoPortasEstacao = v.Portas;
    UsuarioPadrao = v.Usuario_padrao;
    BibliotecaSsl = v.SSLLib;
    // Text that is not a whole number, or is negative, gives the default; zero is accepted.
    const auto naoNegativo = [](const QString& texto, int padrao, int fator) {
        bool ok = false;
        const qint64 n = texto.trimmed().toLongLong(&ok);
        return ok && n >= 0 && n * fator <= std::numeric_limits<int>::max() ? static_cast<int>(n * fator) : padrao;
    };
    // This setting is in seconds and the global in milliseconds, so "30" becomes 30000; the next
    // one is already in milliseconds and keeps its value.
    PrazoEsperaRegistroMs = naoNegativo(v.Prazo_espera_registro, PrazoEsperaRegistroPadraoMs, 1000);
    PrimeiraEsperaRegistroMs = naoNegativo(v.Primeira_espera_registro, PrimeiraEsperaRegistroPadraoMs, 1);
}

// Touches no global and no disk itself: the marker test is passed in, and the caller applies the
// result.
DecisaoServidor DecidirPastaServidor(const QString& estacaoCliente, const QString& pastaServidor,
                                     const QString& pastaPrograma,
                                     const std::function<bool(const QString& pasta)>& marcadorExiste)
{
    DecisaoServidor d;
    // The comparison is exact: "SIM", "sim" or a blank all make an isolated station, which uses
    // the "dados" folder under the program and ignores the configured server folder.
    if (estacaoCliente != QLatin1String("Sim")) {
        d.estacaoIsolada = true;
        d.estacaoCliente = QStringLiteral("Não");
        d.pastaServidor = juntarCaminho(pastaPrograma, QStringLiteral("dados"));
        d.perguntarServidor = !marcadorExiste(d.pastaServidor);
        return d;
    }
    d.estacaoCliente = estacaoCliente;
    d.pastaServidor = pastaServidor;
    // A client with no folder configured is not asked anything, so LerConfiguracaoIni succeeds
    // with PastaServidor empty.
    d.perguntarServidor = !pastaServidor.isEmpty() && !marcadorExiste(pastaServidor);
    return d;
}

bool MarcadorServidorExiste(const QString& pasta)
{
    // Without the empty test the marker would be looked for in the current directory, since
    // juntarCaminho returns the bare name.
    return !pasta.isEmpty() && QFileInfo(juntarCaminho(pasta, ArquivoMarcadorServidor)).isFile();
}

QString PerguntaLocalizarServidor()
{
    return QStringLiteral("O Sistema não conseguiu detectar o servidor.\n\n"
                          "Verifique se o servidor está ligado ou se a rede está funcionando corretamente.\n"
                          "Suporte Técnico: ")
        + SuporteTecnicoNome + QStringLiteral("\nFone: ") + SuporteTecnicoFone
        + QStringLiteral(" - Celular/WhatsApp: ") + SuporteTecnicoCelular
        + QStringLiteral("\n\nDeseja localizar o servidor do sistema manualmente ?");
}

QString PastaDoArquivo(const QString& arquivo)
{
    // Either separator may appear in the path, so the later of the two counts; both searches give
    // -1 when there is none, and the result is then empty.
    const qsizetype barra = std::max(arquivo.lastIndexOf(QLatin1Char('/')), arquivo.lastIndexOf(QLatin1Char('\\')));
    if (barra < 0)
        return QString();
    // The root itself keeps its only separator.
    return barra == 0 ? arquivo.left(1) : arquivo.left(barra);
}

std::vector<std::pair<QString, QString>> ValoresGravacaoIni(const QDateTime& agora)
{
    std::vector<std::pair<QString, QString>> chaves = {
        {QStringLiteral("Sistema"), QStringLiteral("Kelmaris")},
        {QStringLiteral("Data"), agora.date().toString(QStringLiteral("dd/MM/yyyy"))},
        {QStringLiteral("Hora"), agora.time().toString(QStringLiteral("hh:mm:ss"))},
        {QStringLiteral("Cliente"), EstacaoCliente},
        {QStringLiteral("Servidor"), PastaServidor},
        {QStringLiteral("Empresa"), QStringLiteral("1")},
    };
    const std::pair<const char*, const QString*> impressoras[] = {
        {"LPT1", &PortaImpressora1}, {"LPT2", &PortaImpressora2}, {"LPT3", &PortaImpressora3}};
    // Only blank ports are added to the list, so a port already configured is not rewritten. With
    // LPT2 alone blank, the single extra pair is LPT2=LPT1; the global itself stays blank.
    for (const auto& [chave, porta] : impressoras) {
        if (porta->isEmpty())
            chaves.emplace_back(QString::fromLatin1(chave), QStringLiteral("LPT1"));
    }
    return chaves;
}

bool LerConfiguracaoIni(const QString& pastaPrograma)
{
    const QString pasta = pastaOuPrograma(pastaPrograma);
    PastaServidor.clear();
    const ValoresIni valores = LerValoresIni(juntarCaminho(pasta, ArquivoIni));
    if (!valores.arquivoExiste)
        MensagemAtencao(QStringLiteral("Arquivo kelmaris.INI não encontrado..."));
    // Also run when the file is missing, so that the globals hold defaults and the station is then
    // decided as an isolated one.
    AplicarValoresIni(valores);

    const DecisaoServidor d = DecidirPastaServidor(EstacaoCliente, PastaServidor, pasta, MarcadorServidorExiste);
    EstacaoCliente = d.estacaoCliente;
    PastaServidor = d.pastaServidor;
    if (!d.perguntarServidor)
        return true;

    if (!Confirmar(PerguntaLocalizarServidor())) {
        EncerrarInicializacao();
        return false;
    }
    // Must come before LocalizarServidor, which saves EstacaoCliente: otherwise the INI would
    // still describe an isolated station and the next start would go back to the local "dados"
    // folder, ignoring the one chosen.
    if (d.estacaoIsolada)
        EstacaoCliente = QStringLiteral("Sim");
    if (!LocalizarServidor(pasta))
        return false;
    // The user may have picked some other file, so the folder is checked for the marker itself. By
    // now the choice is already in the INI.
    if (!MarcadorServidorExiste(PastaServidor)) {
        MensagemAtencao(QStringLiteral("Servidor do sistema não informado ou não localizado.\n"
                                       "Verifique se a rede está funcionando e tente novamente..."));
        EncerrarInicializacao();
        return false;
    }
    return true;
}

bool LocalizarServidor(const QString& pastaPrograma)
{
    QString escolhido;
    try {
        escolhido = escolherArquivoServidor(PastaServidor);
    } catch (const std::exception&) {
        // A failure of the first choice marks the station as a client and tries once more; a
        // second failure counts as nothing chosen.
        EstacaoCliente = QStringLiteral("Sim");
        try {
            escolhido = escolherArquivoServidor(PastaServidor);
        } catch (const std::exception&) {
            escolhido.clear();
        }
    }
    if (escolhido.isEmpty() || !QFileInfo(escolhido).isFile()) {
        MensagemAtencao(QStringLiteral(
            "Servidor do sistema não localizado. Verifique se a rede está funcionando e tente novamente..."));
        EncerrarInicializacao();
        return false;
    }
    // Set before saving, because ValoresGravacaoIni takes the folder from this global.
    PastaServidor = PastaDoArquivo(escolhido);
    GravarConfiguracaoIni(pastaPrograma);
    return true;
}

bool GravarConfiguracaoIni(const QString& pastaPrograma)
{
    const QString caminho = juntarCaminho(pastaOuPrograma(pastaPrograma), ArquivoIni);
    os::IniFile ini(caminho);
    // A missing file starts as the section alone; the section is added by
    // the first key written.
    ini.load();
    for (const auto& [chave, valor] : ValoresGravacaoIni(AgoraEstacao())) {
        // A refused value leaves before save(), so none of the keys set so far are saved.
        if (!ini.setValue(SecaoIni, chave, valor)) {
            MensagemAtencao(QStringLiteral("O valor de ") + chave
                            + QStringLiteral(" contém uma quebra de linha e não pode ser gravado no arquivo de "
                                             "configuração < ")
                            + caminho + QStringLiteral(" >..."));
            return false;
        }
    }
    if (ini.save())
        return true;
    MensagemAtencao(QStringLiteral("Não foi possível gravar o arquivo de configuração < ") + caminho
                    + QStringLiteral(" >..."));
    return false;
}

void DefinirEscolhaArquivoServidor(EscolhaArquivoServidor escolha)
{
    escolhaServidor() = std::move(escolha);
}

// ---- Database connection string ----

QString MontarCaminhoBanco(const QString& pasta)
{
    QString host;
    QString caminho;
    QString barra = QStringLiteral("\\");
    if (!pasta.startsWith(QLatin1String("\\\\"))) {
        host = QStringLiteral("127.0.0.1");
        caminho = pasta;
        if (pasta.startsWith(QLatin1Char('/')))
            barra = QStringLiteral("/");
    } else {
        // In a network path the part up to the next backslash is the host, and the rest must
        // become a path as the server sees it. A one-letter share is read as a drive:
        // "\\srv\c\dados" gives host "srv" and "c:\dados". A longer one goes under C:, so
        // "\\srv\dados" gives "C:\dados".
        const QString resto = pasta.mid(2);
        const qsizetype separador = resto.indexOf(QLatin1Char('\\'));
        host = separador < 0 ? resto : resto.left(separador);
        const QString compartilhamento = separador < 0 ? QString() : resto.mid(separador + 1);
        // When set, this prefix takes priority over the drive rules and is joined with no
        // separator added.
        if (!CaminhoServidorLinux.trimmed().isEmpty())
            caminho = CaminhoServidorLinux + compartilhamento;
        else if (compartilhamento.mid(1, 1) == QLatin1String("\\"))
            caminho = compartilhamento.left(1) + QLatin1Char(':') + compartilhamento.mid(1);
        else
            caminho = QStringLiteral("C:\\") + compartilhamento;
    }
    return host + QLatin1Char('/') + PortaServidor + QLatin1Char(':') + caminho + barra + QStringLiteral("DADOS.FDB");
}

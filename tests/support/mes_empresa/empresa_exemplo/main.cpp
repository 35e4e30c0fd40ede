// Fills company 1 of a stand-alone installation with a month of work, the
// same month the whole-month test follows: registrations, a purchase by the
// supplier's NF-e file, production, a sale authorised by the NF-e companion,
// boletos sent and settled by the bank's return, the supplier paid by a
// cheque that clears. A new user then opens the program on the folder and
// finds a populated company to walk the same path.
//
//   empresa_exemplo <folder>
//
// The folder is one kelmaris-instalar prepared (scripts/empresa-exemplo does
// both). The administrator gets the password KELMARIS_SENHA_ADMINISTRADOR
// names, else a new random one, printed at the end; a password he already
// chose is kept. A company that already holds registrations or documents is
// left untouched.
#include "tests/support/mes_empresa/passos_mes.h"

#include "frames/dialogos.h"
#include "frames/uprogresso.h"
#include "platform/db/query.h"
#include "platform/mail/desktop_mail.h"
#include "platform/ui/dialogs.h"
#include "services/globais.h"
#include "services/inicializacao.h"
#include "services/parsis.h"
#include "services/programas_companheiros.h"
#include "services/relogio.h"
#include "services/senhas.h"
#include "services/udm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTextStream>

#include <exception>
#include <stdexcept>

namespace empresa_exemplo {

namespace me = mes_empresa;

// Nobody sits at this station: a message of the program stops the run with
// its text (the month's steps show none when all goes well); the one dialog
// of the month, the boletos' destination, is answered "E-mail", which keeps
// the boletos' PDF files in the data folder.
class Respostas : public ui::DialogService {
public:
    ui::Button message(const ui::MessageRequest& pedido) override
    {
        throw std::runtime_error(("mensagem do sistema: " + pedido.text).toStdString());
    }
    int execDialog(QDialog& dialogo) override
    {
        auto* destino = dynamic_cast<TfrmDestino*>(&dialogo);
        if (!destino)
            throw std::runtime_error(("janela inesperada: " + dialogo.windowTitle()).toStdString());
        dialogo.show();
        destino->rbemail->click();
        destino->btnOk->click();
        return dialogo.result();
    }
};

QString SenhaAleatoria()
{
    // No letters or digits that are read one for another.
    static const char letras[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString s;
    for (int i = 0; i < 10; ++i)
        s += QLatin1Char(letras[QRandomGenerator::system()->bounded(int(sizeof letras) - 1)]);
    return s;
}

QString Valor(const db::Database& banco, const QString& sql)
{
    db::Transaction tr(banco);
    db::Query q(tr, sql);
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.open();
    const QString v = q.isEmpty() || q.field(0).isNull() ? QString() : q.field(0).asString().trimmed();
    tr.commit();
    return v;
}

// The administrator's password: kept when he chose one, else the given or a
// new one stored as its hash. Answers the password to print (empty: kept).
QString DefinirSenhaAdministrador(const db::Database& banco, const QString& informada)
{
    db::Transaction tr(banco);
    db::Query atual(tr, QStringLiteral("SELECT SENHA FROM USUARIO_SISTEMA WHERE EMPRESA = :E AND CADASTRO = :U"));
    atual.setInt(QStringLiteral("E"), EmpresaAtual);
    atual.setInt(QStringLiteral("U"), UsuarioAtual);
    atual.open();
    if (atual.isEmpty())
        throw std::runtime_error("o administrador da empresa não está cadastrado");
    if (!atual.field(0).asString().trimmed().isEmpty())
        return {};
    const QString senha = informada.isEmpty() ? SenhaAleatoria() : informada;
    db::Query grava(tr, QStringLiteral("UPDATE USUARIO_SISTEMA SET SENHA = :S WHERE EMPRESA = :E AND CADASTRO = :U"));
    grava.setString(QStringLiteral("S"), GerarHashSenha(senha));
    grava.setInt(QStringLiteral("E"), EmpresaAtual);
    grava.setInt(QStringLiteral("U"), UsuarioAtual);
    grava.execute();
    tr.commit();
    return senha;
}

// "Gerar NF-e" of the sales invoice by the companion of the installation,
// waited for. Its stand-in authorises while NFe.autorizar lies beside it.
int AutorizarNota(const QString& pasta, int nota)
{
    QFile marcador(QDir(pasta).filePath(QStringLiteral("NFe.autorizar")));
    if (!marcador.exists() && !marcador.open(QIODevice::WriteOnly))
        return -2;
    marcador.close();
    const QString programa = CaminhoProgramaCompanheiro(ProgramaNFe);
    if (!QFileInfo(programa).isFile())
        throw std::runtime_error(("programa da NF-e ausente: " + programa).toStdString());
    QProcess p;
    p.setProgram(programa);
    p.setArguments(ArgumentosProgramaCompanheiro(QStringLiteral("Gerar_XML"), QStringLiteral("1"),
                                                 QString::number(nota), QString()));
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start();
    if (!p.waitForFinished(60000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void DefinirDia(const QDate& dia, int hora)
{
    DefinirRelogioEstacao([dia, hora] { return QDateTime(dia, QTime(hora, 0)); });
}

// `iniciado`: set once the first step writes into the company.
int Executar(const QString& pasta, QTextStream& saida, bool& iniciado)
{
    if (!QFileInfo::exists(QDir(pasta).filePath(ArquivoIni)))
        throw std::runtime_error("a pasta não tem uma instalação (kelmaris.ini); prepare-a com kelmaris-instalar");
    if (!LerConfiguracaoIni(pasta))
        throw std::runtime_error("configuração da pasta não lida");
    if (EstacaoCliente == QLatin1String("Sim"))
        throw std::runtime_error("a pasta é de uma estação ligada a um servidor: use uma instalação isolada nova");
    PastaProgramasCompanheiros = QDir(pasta).absolutePath() + QLatin1Char('/');

    db::Database banco;
    banco.attach(CaminhoBancoConexao(), CredenciaisBanco(pasta));
    Tdm modulo(banco);
    dm = &modulo;
    struct SemModulo {
        ~SemModulo() { dm = nullptr; }
    } semModulo;
    UsuarioAtual = 1;
    dm->AbrirParametrosEmpresa();

    if (!Valor(banco, QStringLiteral("SELECT FIRST 1 1 FROM FORNECEDOR WHERE EMPRESA = :E UNION ALL SELECT FIRST 1 1 "
                                     "FROM PRODUTO WHERE EMPRESA = :E UNION ALL SELECT FIRST 1 1 FROM NOTA WHERE "
                                     "EMPRESA = :E"))
             .isEmpty())
        throw std::runtime_error(QStringLiteral("a empresa %1 já tem cadastros ou documentos; nada foi alterado")
                                     .arg(EmpresaAtual)
                                     .toStdString());
    iniciado = true;

    // The month of the test, from its first working days to its end.
    const QDate inicio(2026, 12, 2);
    DefinirDia(inicio, 14);
    QFile xml(QStringLiteral(":/empresa_exemplo/nfe_fornecedor.xml"));
    if (!xml.open(QIODevice::ReadOnly))
        throw std::runtime_error("arquivo XML do fornecedor ausente");

    me::Registrar(banco, EmpresaAtual);
    dm->AbrirParametrosEmpresa();
    const me::Compra compra = me::Comprar(banco, EmpresaAtual, xml.readAll(), 100, 5);
    const me::Producao producao = me::Produzir(banco, EmpresaAtual, 4);
    const me::Venda venda = me::Vender(banco, EmpresaAtual, 3, 450, [&](int nota) { return AutorizarNota(pasta, nota); });
    const me::Remessa remessa = me::EnviarBoletos(banco, EmpresaAtual, venda.nota);
    if (remessa.boletos.size() != 2)
        throw std::runtime_error("boletos: esperados dois títulos");
    DefinirDia(inicio.addDays(29), 9);
    const me::Baixa baixa = me::BaixarRetornoBanco(
        banco, me::RetornoBradesco({{remessa.boletos[0], 67500, 67500, 150}, {remessa.boletos[1], 67500, 67500, 150}},
                                   inicio.addDays(28)));
    DefinirDia(inicio, 14);
    const int cheque = me::PagarComCheque(banco, EmpresaAtual, 101, 10);

    const QStringList quebras = me::ConferirInvariantes(banco, EmpresaAtual);
    if (!quebras.isEmpty())
        throw std::runtime_error(("conferência: " + quebras.join(QStringLiteral("; "))).toStdString());
    // Only a whole month gets the password: a run stopped halfway leaves the
    // administrator to choose one, as a bare installation does.
    const QString senha = DefinirSenhaAdministrador(banco, qEnvironmentVariable("KELMARIS_SENHA_ADMINISTRADOR"));

    saida << "Empresa " << EmpresaAtual << " (" << ParsisEmpresaAtual().valor(QStringLiteral("INSTITUICAO")).toString()
          << ") com o mês de " << inicio.toString(QStringLiteral("MM/yyyy")) << ":\n"
          << "  pedido de compra " << compra.pedido << ", entrada " << compra.entrada
          << " (NF-e do fornecedor importada e fechada)\n"
          << "  ordem de produção " << producao.ordem << ", requisição " << producao.requisicao << "\n"
          << "  orçamento " << venda.orcamento << ", pedido de venda " << venda.pedido << ", nota fiscal "
          << venda.nota << " (" << Valor(banco, QStringLiteral("SELECT STATUS FROM NOTA WHERE EMPRESA = :E AND NUMERO = ")
                                                   + QString::number(venda.nota))
          << ")\n"
          << "  boletos " << remessa.boletos[0] << " e " << remessa.boletos[1] << " enviados\n"
          << "  remessa: " << QDir::toNativeSeparators(remessa.arquivo) << "\n"
          << "  retorno do banco: " << baixa.baixados << " títulos baixados, tarifas R$ "
          << QString::number(baixa.tarifas, 'f', 2) << "\n"
          << "  cheque " << cheque << " pago ao fornecedor e compensado\n";
    saida << "Usuário: " << Valor(banco, QStringLiteral("SELECT LOGIN FROM USUARIO_SISTEMA WHERE EMPRESA = :E AND "
                                                         "CADASTRO = 1"))
          << "\n";
    if (senha.isEmpty())
        saida << "Senha: a que o administrador já escolheu\n";
    else
        saida << "Senha: " << senha << "\n";
    DefinirRelogioEstacao(nullptr);
    return 0;
}

} // namespace empresa_exemplo

int main(int argc, char** argv)
{
    // Nothing is shown: the boletos' files are drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream saida(stdout), erro(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        erro << "uso: empresa_exemplo <pasta>\n";
        return 2;
    }
    VersaoCompilacao = VersaoCompilacaoPadrao;
    EsperaFechamentoBarraProgressoMs = 0;
    // The boletos go to a mail program that takes them and sends nothing.
    mail::setDesktopMailProgram(QStringLiteral("true"));
    empresa_exemplo::Respostas respostas;
    ui::setDialogService(&respostas);
    bool iniciado = false;
    try {
        const int r = empresa_exemplo::Executar(args.at(1), saida, iniciado);
        ui::setDialogService(nullptr);
        return r;
    } catch (const std::exception& e) {
        ui::setDialogService(nullptr);
        erro << "empresa_exemplo: " << QString::fromUtf8(e.what()) << "\n";
        if (iniciado)
            erro << "empresa_exemplo: a empresa ficou com parte do mês; apague a pasta e comece de novo.\n";
        return 1;
    }
}

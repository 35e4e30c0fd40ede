#include "printing/ficha_funcionario.h"

#include "frames/dialogos.h"
#include "frames/formularios.h"
#include "frames/relatorio_base.h"
#include "frames/uprogresso.h"
#include "platform/os/numbers.h"
#include "platform/report/preview.h"
#include "printing/divisao_observacao.h"
#include "printing/documentos_financeiros.h"
#include "printing/emitente_documento.h"
#include "printing/valores_documentos.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/impressao_texto.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "services/parsis.h"
#include "services/mensagem_programas.h"

namespace fichafuncionario {

QString numero(const QVariantMap& l, const char* coluna)
{
    const QVariant v = l.value(QString::fromLatin1(coluna));
    return v.isNull() ? QString() : TextoNumero(v.toDouble());
}

QString t(const QVariantMap& l, const char* coluna)
{
    return TextoColuna(l, QString::fromLatin1(coluna));
}

QString marcaTexto(const QVariantMap& l, const char* coluna)
{
    return t(l, coluna) == QLatin1String("2") ? QStringLiteral("X") : QString();
}

} // namespace fichafuncionario

QVariantMap LinhaFichaFuncionario(int empresa, int funcionario)
{
    const QList<QVariantMap> linhas = LerLinhasDocumento(
        QStringLiteral(
            "SELECT F.EMPRESA, F.CADASTRO, F.NOME, F.FANTASIA, F.ENDERECO, F.BAIRRO, F.CEP, CE.CIDADE, CE.ESTADO, "
            "F.CPF, F.RG, F.FONE, F.CELULAR, F.EMAIL, F.INATIVO, F.SALARIO, F.ESTADO_CIVIL, F.NOME_CONJUGE, F.PIS, "
            "F.TITULO_ELEITOR, F.CARTEIRA_TRABALHO, F.DATA_NASCIMENTO, F.DATA_ADMISSAO, F.DATA_DEMISSAO, "
            "F.NUMERO_CARTAO_PONTO, F.NUMERO_MATRICULA, F.DEPARTAMENTO, D.DESCRICAO DESCRICAO_DEPARTAMENTO, "
            "F.CARGO, C.DESCRICAO DESCRICAO_CARGO, F.HORARIO, H.DESCRICAO DESCRICAO_HORARIO, F.TIPO_SALARIO, "
            "F.QUANTIDADE_HORAS_MENSAIS, F.OBSERVACAO, F.NOME_PAI, F.NOME_MAE, F.ADICIONAL_NOTURNO, "
            "F.ADICIONAL_PERICULOSIDADE, F.ADICIONAL_INSALUBRIDADE, F.GRAU_INSALUBRIDADE, F.GRAU_ESCOLAR, F.BANCO, "
            "BA.NOME NOME_BANCO, F.AGENCIA, F.NUMERO_CONTA "
            "FROM FUNCIONARIO F "
            "LEFT JOIN CEP CE ON CE.CADASTRO = F.CEP "
            "LEFT JOIN DEPARTAMENTO D ON D.EMPRESA = F.EMPRESA AND D.CADASTRO = F.DEPARTAMENTO "
            "LEFT JOIN CARGO C ON C.EMPRESA = F.EMPRESA AND C.CADASTRO = F.CARGO "
            "LEFT JOIN HORARIO_TRABALHO H ON H.EMPRESA = F.EMPRESA AND H.CADASTRO = F.HORARIO "
            "LEFT JOIN BANCO BA ON BA.CADASTRO = F.BANCO "
            "WHERE F.EMPRESA = :EMPRESA AND F.CADASTRO = :CADASTRO"),
        {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("CADASTRO"), funcionario}});
    return linhas.isEmpty() ? QVariantMap() : linhas.first();
}

QStringList ValoresFichaFuncionario(const QVariantMap& l)
{
    using fichafuncionario::numero;
    using fichafuncionario::t;
    using fichafuncionario::marcaTexto;
    const auto data = [&l](const char* c) { return DataColuna(l, QString::fromLatin1(c)); };
    QStringList v;
    v << CompletarZerosEsquerda(t(l, "CADASTRO"), 6) << t(l, "NOME") << data("DATA_NASCIMENTO") << t(l, "ENDERECO")
      << t(l, "BAIRRO") << t(l, "CEP") + QLatin1Char(' ') + t(l, "CIDADE") + QLatin1Char(' ') + t(l, "ESTADO")
      << t(l, "FONE") << t(l, "CELULAR") << t(l, "CPF") << t(l, "RG") << t(l, "NOME_CONJUGE") << t(l, "ESTADO_CIVIL")
      << t(l, "NOME_PAI") << t(l, "NOME_MAE") << t(l, "GRAU_ESCOLAR")
      << t(l, "BANCO") + QStringLiteral(" - ") + t(l, "NOME_BANCO") + QStringLiteral("  Agencia  ") + t(l, "AGENCIA") +
             QStringLiteral("  Nr. Conta  ") + t(l, "NUMERO_CONTA")
      << data("DATA_ADMISSAO") << data("DATA_DEMISSAO") << t(l, "TIPO_SALARIO") << numero(l, "SALARIO")
      << numero(l, "QUANTIDADE_HORAS_MENSAIS") << CompletarEspacosEsquerda(t(l, "NUMERO_CARTAO_PONTO"), 15)
      << CompletarEspacosEsquerda(t(l, "NUMERO_MATRICULA"), 10)
      << CompletarEspacosEsquerda(t(l, "CARTEIRA_TRABALHO"), 15) << CompletarEspacosEsquerda(t(l, "PIS"), 10)
      << CompletarEspacosEsquerda(t(l, "TITULO_ELEITOR"), 15) << t(l, "DESCRICAO_DEPARTAMENTO")
      << t(l, "DESCRICAO_CARGO") << t(l, "DESCRICAO_HORARIO") << marcaTexto(l, "ADICIONAL_NOTURNO")
      << marcaTexto(l, "ADICIONAL_PERICULOSIDADE") << marcaTexto(l, "ADICIONAL_INSALUBRIDADE")
      << numero(l, "GRAU_INSALUBRIDADE");
    v << LinhasObservacao(TextoColuna(l, QStringLiteral("OBSERVACAO")), 61, 2);
    return v;
}

QString MarcaAdicional(const QVariant& flag)
{
    const QString f = flag.isNull() ? QString() : flag.toString().trimmed();
    if (f.isEmpty())
        return QString();
    return f == QLatin1String("1") ? QStringLiteral("(  )") : QStringLiteral("(X)");
}

LayoutFichaFuncionario::LayoutFichaFuncionario(const QVariantMap& linha, const QString& instituicao)
    : LayoutDocumento({linha}, QStringLiteral("Ficha do Funcionário"))
{
    using fichafuncionario::t;
    report::Layout& l = relatorio_.layout();
    l.page.paper = QPageSize::A4;
    l.page.orientation = QPageLayout::Portrait;
    const double w = l.width();
    const double h = 11, passo = 15;
    report::Band& d = l.detail;
    QFont empresa = report::defaultFont(12);
    empresa.setBold(true);
    empresa.setItalic(true);
    empresa.setUnderline(true);
    d.addLabel({0, 0, w - 130, 16}, instituicao).setFont(empresa);
    d.addSystemText({w - 120, 0, 120, h}, QStringLiteral("Data: {date}"), Qt::AlignRight);
    d.addSystemText({w - 120, h, 120, h}, QStringLiteral("Hora: {time}"), Qt::AlignRight);
    d.addLabel({w - 120, 2 * h, 120, h}, QStringLiteral("Nr ") + t(linha, "CADASTRO"), Qt::AlignRight);
    d.addLabel({0, 40, w, 16},
               QStringLiteral("C  A  D  A  S  T  R  O        D E       F  U  N  C  I  O  N  Á  R  I  O  S"),
               Qt::AlignHCenter)
        .setBold()
        .setPointSize(11);
    double y = 66;
    const double meio = w / 2 + 10;
    const auto par = [&](double x, const QString& rotulo, const QString& valor, double largura) {
        d.addLabel({x, y, 95, h}, rotulo);
        d.addLabel({x + 97, y, largura, h}, valor);
    };
    const double cheia = w - 100, metade = w / 2 - 110;
    const auto data = [&linha](const char* c) { return DataColuna(linha, QString::fromLatin1(c)); };
    par(0, QStringLiteral("Nome........:"), t(linha, "NOME"), metade);
    par(meio, QStringLiteral("Data Nasc..:"), data("DATA_NASCIMENTO"), metade);
    y += passo;
    par(0, QStringLiteral("Endereco..:"), t(linha, "ENDERECO"), cheia);
    y += passo;
    par(0, QStringLiteral("Bairro.......:"), t(linha, "BAIRRO"), cheia);
    y += passo;
    const QString cep = t(linha, "CEP");
    par(0, QStringLiteral("Cidade......:"),
        cep.isEmpty() ? QString() : cep + QStringLiteral("   ") + t(linha, "CIDADE") + QStringLiteral("   ") + t(linha, "ESTADO"),
        cheia);
    y += passo;
    par(0, QStringLiteral("Fone.........:"), t(linha, "FONE"), metade);
    par(meio, QStringLiteral("Celular......:"), t(linha, "CELULAR"), metade);
    y += passo;
    par(0, QStringLiteral("CPF..........:"), t(linha, "CPF"), metade);
    par(meio, QStringLiteral("RG............:"), t(linha, "RG"), metade);
    y += passo;
    par(0, QStringLiteral("Conjuge....:"), t(linha, "NOME_CONJUGE"), metade);
    par(meio, QStringLiteral("Est. Civil...:"), t(linha, "ESTADO_CIVIL"), metade);
    y += passo;
    par(0, QStringLiteral("Nome Pai..:"), t(linha, "NOME_PAI"), cheia);
    y += passo;
    par(0, QStringLiteral("Nome Mãe:"), t(linha, "NOME_MAE"), cheia);
    y += passo;
    par(0, QStringLiteral("Grau.........:"), t(linha, "GRAU_ESCOLAR"), cheia);
    y += passo;
    const QString banco = t(linha, "BANCO");
    par(0, QStringLiteral("Banco.......:"), banco.isEmpty() ? QString() : banco + QStringLiteral(" - ") + t(linha, "NOME_BANCO"),
        cheia);
    y += passo;
    par(0, QStringLiteral("Agencia....:"), t(linha, "AGENCIA"), metade);
    par(meio, QStringLiteral("Nr. Conta..:"), t(linha, "NUMERO_CONTA"), metade);
    y += passo;
    par(0, QStringLiteral("Admissão........:"), data("DATA_ADMISSAO"), metade);
    par(meio, QStringLiteral("Demissao..............:"), data("DATA_DEMISSAO"), metade);
    y += passo;
    const double salario = linha.value(QStringLiteral("SALARIO")).toDouble();
    par(0, QStringLiteral("Tipo Salário....:"), t(linha, "TIPO_SALARIO"), metade);
    par(meio, QStringLiteral("Salário.................:"), salario > 0 ? os::formatNumber(salario, 2, false) : QString(),
        metade);
    y += passo;
    par(0, QStringLiteral("Horas Mensais.:"), fichafuncionario::numero(linha, "QUANTIDADE_HORAS_MENSAIS"), metade);
    par(meio, QStringLiteral("Nr Cartão Ponto....:"), t(linha, "NUMERO_CARTAO_PONTO"), metade);
    y += passo;
    par(0, QStringLiteral("Nr Matricula....:"), t(linha, "NUMERO_MATRICULA"), metade);
    par(meio, QStringLiteral("Nr Cart. Trabalho..:"), t(linha, "CARTEIRA_TRABALHO"), metade);
    y += passo;
    par(0, QStringLiteral("Nr PIS..............:"), t(linha, "PIS"), metade);
    par(meio, QStringLiteral("Nr Titulo Eleitor....:"), t(linha, "TITULO_ELEITOR"), metade);
    y += passo;
    par(0, QStringLiteral("Departamento..:"), t(linha, "DESCRICAO_DEPARTAMENTO"), cheia);
    y += passo;
    par(0, QStringLiteral("Cargo..............:"), t(linha, "DESCRICAO_CARGO"), cheia);
    y += passo;
    par(0, QStringLiteral("Horário............:"), t(linha, "DESCRICAO_HORARIO"), cheia);
    y += passo;
    par(0, QStringLiteral("Adicional Noturno.....:"), MarcaAdicional(linha.value(QStringLiteral("ADICIONAL_NOTURNO"))),
        metade);
    par(meio, QStringLiteral("Adic. Periculosidade.:"),
        MarcaAdicional(linha.value(QStringLiteral("ADICIONAL_PERICULOSIDADE"))), metade);
    y += passo;
    par(0, QStringLiteral("Adic. Insalubridade...:"),
        MarcaAdicional(linha.value(QStringLiteral("ADICIONAL_INSALUBRIDADE"))), metade);
    par(meio, QStringLiteral("Grau Insalubridade....:"), fichafuncionario::numero(linha, "GRAU_INSALUBRIDADE"), metade);
    y += passo;
    d.addLabel({0, y, 95, h}, QStringLiteral("Observações....:"));
    d.addLabel({97, y, cheia, h}, t(linha, "OBSERVACAO")).setWordWrap();
    d.height = y + passo;
    CarimbarCodigoTelaRelatorio(l);
}

bool ImprimirFichaFuncionario(QWidget* dono)
{
    AbrirParametrosEmpresa();
    const QVariantMap linha = LinhaFichaFuncionario(EmpresaAtual, NumeroDocumento);
    if (linha.isEmpty()) {
        MensagemAtencao(MensagemFichaInexistente);
        return false;
    }
    PerguntarDestinoRelatorio(true, false, dono);
    if (DestinoImpressao < 1 || DestinoImpressao > 3)
        return false;
    if (ImpressaoDos == 2) {
        const int copias = PerguntarQuantidadeCopias(QStringLiteral("Confirma Impressão da Ficha do Funcionário ?"));
        if (copias <= 0)
            return false;
        const QStringList valores = ValoresFichaFuncionario(linha);
        AbrirBarraProgresso(0, QStringLiteral("Imprimindo Ficha do Funcionário..."), true);
        const auto fechar = [] {
            if (frmbarra_progresso)
                frmbarra_progresso->fechar();
        };
        ModoImpressaoTexto modo;
        modo.copias = copias;
        const bool impresso =
            ImprimirDocumentoTexto(CaminhoModeloServidor(QStringLiteral("docs/ficha_funcionario.kvp")), PortaImpressora1,
                                   [&valores] { DefinirValoresImpressao(valores); }, modo, fechar);
        fechar();
        return impresso;
    }
    LayoutFichaFuncionario layout(linha, ParsisEmpresaAtual().valor(QStringLiteral("INSTITUICAO")).toString().trimmed());
    layout.relatorio().setPaperCode(TipoPapel);
    const bool saiu = SaidaRelatorio(layout.relatorio(), DestinoImpressao, dono);
    report::closeAllPreviews();
    return saiu;
}

#include "printing/ficha_solicitacao_emprego.h"

#include "frames/formularios.h"
#include "frames/relatorio_base.h"
#include "frames/uprogresso.h"
#include "platform/report/preview.h"
#include "printing/divisao_observacao.h"
#include "printing/documentos_financeiros.h"
#include "printing/ficha_funcionario.h"
#include "printing/valores_documentos.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/impressao_texto.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "services/relogio.h"

#include <QBuffer>
#include <QImageReader>
#include "services/mensagem_programas.h"

QList<QVariantMap> LinhasSolicitacaoEmprego(int empresa, int cadastro)
{
    QStringList fixas;
    for (int n = 1; n <= 4; ++n)
        for (const char* c : {"NOME_EMPRESA", "PERIODO", "NOME_CARGO", "SALARIO_EMPRESA", "MOTIVO_SAIDA_EMPRESA"})
            fixas << QStringLiteral("S.%1_%2").arg(QString::fromLatin1(c)).arg(n, 2, 10, QLatin1Char('0'));
    return LerLinhasDocumento(
        QStringLiteral(
            "SELECT S.EMPRESA, S.CADASTRO, S.NOME, S.ENDERECO, S.BAIRRO, S.CEP, CE.CIDADE, CE.ESTADO, S.GENERO, S.CPF, "
            "S.FONE, S.FONE_HORARIO_LIGAR, S.CELULAR, S.CELULAR_HORARIO_LIGAR, S.CONTATO, S.CONTATO_HORARIO_LIGAR, "
            "S.RG, S.ESTADO_CIVIL, S.NOME_CONJUGE, S.NATURALIDADE, S.NOME_PAI, S.NOME_MAE, S.DATA_NASCIMENTO, "
            "S.GRAU_ESCOLAR, S.DATA_CADASTRO, %1, S.PRETENCAO_SALARIAL, S.PROFISSAO, S.CARGO_PRETENDIDO, "
            "S.QUALIFICACAO_PROFISSIONAL, S.INATIVO, S.NOME_FUNCIONARIO, S.FUMANTE, S.DEPENDENTES, S.IDADE, S.ZONA, "
            "S.TIPO_ENDERECO, S.REFERENCIA, S.RELIGIAO, S.PREFERENCIA_TURNO, S.TITULO_ELEITORAL, S.ORGAO_EMISSOR, "
            "S.SECAO, S.CURSANDO_PERIODO, S.SALARIO_ATUAL, S.HORA_EXTRA, S.IMPRESSAO, S.ESTATURA, S.FOTO, S.PORTE_1, "
            "S.PORTE_2, COALESCE(TRIM(S.PORTE_1), '') || '/' || COALESCE(TRIM(S.PORTE_2), '') PORTE, "
            "S.INFORMACOES_GERAIS, SS.DESCRICAO DESCRICAO_SITUACAO, S.CURSOS, S.MOTIVACAO, S.TRABALHANDO_ATUALMENTE, "
            "S.DATA_SAIDA_ULTIMO_EMPREGO, S.IDADE_FILHOS, ISE.NOME_EMPRESA ISE_NOME_EMPRESA, ISE.LOCAL ISE_LOCAL, "
            "ISE.DATA_ENTRADA ISE_DATA_ENTRADA, ISE.DATA_SAIDA ISE_DATA_SAIDA, "
            "ISE.TEMPO_TRABALHANDO ISE_TEMPO_TRABALHANDO, ISE.CARGO ISE_CARGO, ISE.SALARIO ISE_SALARIO, "
            "ISE.MOTIVO_SAIDA ISE_MOTIVO_SAIDA, ISE.SEQ ISE_SEQ "
            "FROM SOLICITACAO_EMPREGO S "
            "LEFT JOIN SITUACAO_SOLICITACAO_EMPREGO SS ON SS.EMPRESA = S.EMPRESA AND SS.CADASTRO = S.SITUACAO "
            "LEFT JOIN IT_SOLICITACAO_EMPREGO_EXP_PROF ISE ON ISE.EMPRESA = S.EMPRESA AND ISE.CADASTRO = S.CADASTRO "
            "LEFT JOIN CEP CE ON CE.CADASTRO = S.CEP "
            "WHERE S.EMPRESA = :EMPRESA AND S.CADASTRO = :CADASTRO ORDER BY S.EMPRESA, S.CADASTRO, ISE.SEQ")
            .arg(fixas.join(QStringLiteral(", "))),
        {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("CADASTRO"), cadastro}});
}

namespace fichasolicitacao {

QString t(const QVariantMap& l, const QString& coluna)
{
    return TextoColuna(l, coluna);
}

QString t(const QVariantMap& l, const char* coluna)
{
    return TextoColuna(l, QString::fromLatin1(coluna));
}

QString dataCadastro(const QVariantMap& l)
{
    const QString d = DataColuna(l, QStringLiteral("DATA_CADASTRO"));
    return d.isEmpty() ? QString() : QStringLiteral("DATA: ") + d;
}

} // namespace fichasolicitacao

QStringList ValoresSolicitacaoEmprego(const QVariantMap& l)
{
    using fichasolicitacao::t;
    const auto data = [&l](const char* c) { return DataColuna(l, QString::fromLatin1(c)); };
    const QVariant pretencao = l.value(QStringLiteral("PRETENCAO_SALARIAL"));
    QStringList v;
    v << CompletarZerosEsquerda(t(l, "CADASTRO"), 6) << fichasolicitacao::dataCadastro(l) << t(l, "NOME")
      << data("DATA_NASCIMENTO") << t(l, "ENDERECO") << t(l, "BAIRRO")
      << t(l, "CEP") + QLatin1Char(' ') + t(l, "CIDADE") + QLatin1Char(' ') + t(l, "ESTADO") << t(l, "FONE")
      << t(l, "CELULAR") << t(l, "CPF") << t(l, "RG") << t(l, "NOME_CONJUGE") << t(l, "ESTADO_CIVIL")
      << t(l, "NOME_PAI") << t(l, "NOME_MAE") << t(l, "NATURALIDADE") << t(l, "GRAU_ESCOLAR") << t(l, "PROFISSAO")
      << t(l, "CARGO_PRETENDIDO") << (pretencao.isNull() ? QString() : TextoNumero(pretencao.toDouble()));
    v << LinhasObservacao(TextoColuna(l, QStringLiteral("QUALIFICACAO_PROFISSIONAL")), 58, 6);
    for (int n = 1; n <= 4; ++n) {
        const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        v << t(l, QStringLiteral("NOME_EMPRESA_") + nn) << t(l, QStringLiteral("PERIODO_") + nn)
          << t(l, QStringLiteral("NOME_CARGO_") + nn);
    }
    return v;
}

QImage FotoSolicitacaoEmprego(const QVariant& foto)
{
    const QByteArray bytes = foto.toByteArray();
    if (bytes.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader leitor(&buffer);
    return leitor.read();
}

LayoutSolicitacaoEmprego::LayoutSolicitacaoEmprego(const QList<QVariantMap>& linhas, const QDate& hoje)
    : LayoutDocumento(linhas, QStringLiteral("Solicitação de Emprego"))
{
    using fichasolicitacao::t;
    const QVariantMap s = linhas.isEmpty() ? QVariantMap() : linhas.first();
    foto_ = FotoSolicitacaoEmprego(s.value(QStringLiteral("FOTO")));
    report::Layout& l = relatorio_.layout();
    l.page.paper = QPageSize::A4;
    l.page.orientation = QPageLayout::Portrait;
    const double w = l.width();
    const double h = 11, passo = 14;

    // Page header: logo, title, date, the photo frame and the interview lines.
    report::Band& c = l.pageHeader;
    const double quadro = 90;
    const QImage logo = LogomarcaEmpresa(EmpresaAtual);
    if (!logo.isNull())
        c.addImage({0, 0, 110, 50}, logo);
    c.addLabel({120, 4, w - 240 - quadro, 18}, QStringLiteral("SOLICITAÇÃO DE EMPREGO"), Qt::AlignHCenter)
        .setBold()
        .setPointSize(14);
    c.addLabel({120, 26, w - 240 - quadro, h}, fichasolicitacao::dataCadastro(s), Qt::AlignHCenter);
    c.addBox({w - quadro, 0, quadro, 110});
    if (!foto_.isNull())
        c.addImage({w - quadro + 2, 2, quadro - 4, 106}, foto_);
    c.addLabel({w - quadro, 112, quadro, h}, QStringLiteral("<FOTO>"), Qt::AlignHCenter);
    c.addLabel({0, 60, 200, h}, QStringLiteral("Entrevista:")).setBold();
    c.addLabel({0, 60 + passo, 300, h}, QStringLiteral("Setor: _______________________________"));
    c.addLabel({0, 60 + 2 * passo, 320, h}, QStringLiteral("Data: ____/____/________     Hora: _____:_____ hs"));
    c.height = 128;

    // Personal data, education, work: once, before the former jobs.
    report::Band& b = l.title;
    double y = 0;
    const auto secao = [&](const QString& titulo) {
        b.addLabel({0, y, w, 13}, titulo).setBold().setPointSize(10);
        b.addLine(y + 14);
        y += 18;
    };
    const auto campo = [&](double x, const QString& rotulo, const QString& valor, double largura) {
        const double r = rotulo.size() * 4.6 + 4;
        b.addLabel({x, y, r, h}, rotulo).setBold();
        b.addLabel({x + r, y, largura - r, h}, valor);
    };
    const auto memo = [&](const QString& rotulo, const QString& valor) {
        b.addLabel({0, y, 80, h}, rotulo).setBold();
        b.addLabel({80, y, w - 80, h}, valor).setWordWrap();
        y += passo;
    };
    const auto data = [&s](const char* coluna) { return DataColuna(s, QString::fromLatin1(coluna)); };
    const QDate nascimento = s.value(QStringLiteral("DATA_NASCIMENTO")).toDate();
    const QString idade = nascimento.isValid()
                              ? QString::number(CalcularAnosEntreDatas(hoje, nascimento)) + QStringLiteral(" ano(s)")
                              : QString();
    const QDate saida = s.value(QStringLiteral("DATA_SAIDA_ULTIMO_EMPREGO")).toDate();
    const QString tempoParado = saida.isValid() ? DescreverIntervaloDatas(hoje, saida) : QString();

    secao(QStringLiteral("Dados Pessoais:"));
    campo(0, QStringLiteral("CPF: "), t(s, "CPF"), 170);
    campo(170, QStringLiteral("Nome: "), t(s, "NOME"), w - 170);
    y += passo;
    campo(0, QStringLiteral("Data de nascimento: "), data("DATA_NASCIMENTO"), 170);
    campo(170, QStringLiteral("Idade: "), idade, 90);
    campo(260, QStringLiteral("Gênero: "), t(s, "GENERO"), 110);
    campo(370, QStringLiteral("Naturalidade: "), t(s, "NATURALIDADE"), w - 370);
    y += passo;
    campo(0, QStringLiteral("Endereço: "), t(s, "ENDERECO"), 370);
    campo(370, QStringLiteral("Tipo: "), t(s, "TIPO_ENDERECO"), w - 370);
    y += passo;
    campo(0, QStringLiteral("Bairro: "), t(s, "BAIRRO"), 200);
    campo(200, QStringLiteral("Cidade: "), t(s, "CIDADE") + QStringLiteral(" - ") + t(s, "ESTADO"), 200);
    campo(400, QStringLiteral("CEP: "), t(s, "CEP"), w - 400);
    y += passo;
    campo(0, QStringLiteral("Referência: "), t(s, "REFERENCIA"), w);
    y += passo;
    campo(0, QStringLiteral("Fone: "), t(s, "FONE") + QLatin1Char(' ') + t(s, "FONE_HORARIO_LIGAR"), 190);
    campo(190, QStringLiteral("Celular: "), t(s, "CELULAR") + QLatin1Char(' ') + t(s, "CELULAR_HORARIO_LIGAR"), 190);
    campo(380, QStringLiteral("Contato: "), t(s, "CONTATO"), w - 380);
    y += passo;
    campo(0, QStringLiteral("Pai: "), t(s, "NOME_PAI"), 220);
    campo(220, QStringLiteral("Mãe: "), t(s, "NOME_MAE"), 220);
    campo(440, QStringLiteral("Nº Filhos: "), t(s, "DEPENDENTES"), w - 440);
    y += passo;
    campo(0, QStringLiteral("Estado Civil: "), t(s, "ESTADO_CIVIL"), 150);
    campo(150, QStringLiteral("Cônjuge: "), t(s, "NOME_CONJUGE"), 220);
    campo(370, QStringLiteral("Idade dos Filhos: "), t(s, "IDADE_FILHOS"), w - 370);
    y += passo + 4;
    secao(QStringLiteral("Outras Informações:"));
    campo(0, QStringLiteral("Fumante? "), t(s, "FUMANTE"), w);
    y += passo;
    memo(QStringLiteral("Motivação: "), t(s, "MOTIVACAO"));
    y += 4;
    secao(QStringLiteral("Educação:"));
    campo(0, QStringLiteral("Grau Escolaridade: "), t(s, "GRAU_ESCOLAR"), w);
    y += passo;
    memo(QStringLiteral("Cursos: "), t(s, "CURSOS"));
    y += 4;
    secao(QStringLiteral("Informações Profissionais:"));
    campo(0, QStringLiteral("Trabalhando atualmente? "), t(s, "TRABALHANDO_ATUALMENTE"), 170);
    campo(170, QStringLiteral("Saida últ. emprego: "), data("DATA_SAIDA_ULTIMO_EMPREGO"), 170);
    b.addLabel({340, y, w - 340, h}, tempoParado);
    y += passo + 4;
    secao(QStringLiteral("Experiência Profissional:"));
    b.height = y;

    // One band per former job.
    report::Band& d = l.detail;
    d.printWhen = [](const report::Context& ctx) { return !ctx.value(QStringLiteral("ISE_SEQ")).isNull(); };
    const auto rotulo = [&d, h](double x, double yy, const char* texto) {
        d.addLabel({x, yy, 60, h}, QString::fromUtf8(texto)).setBold();
    };
    d.addField({0, 0, 20, h}, QStringLiteral("ISE_SEQ"));
    rotulo(22, 0, "Empresa:");
    d.addField({82, 0, 200, h}, QStringLiteral("ISE_NOME_EMPRESA"));
    rotulo(290, 0, "Local:");
    d.addField({350, 0, w - 350, h}, QStringLiteral("ISE_LOCAL"));
    rotulo(22, passo, "Entrada:");
    d.addField({82, passo, 70, h}, QStringLiteral("ISE_DATA_ENTRADA"), QStringLiteral("dd/mm/yyyy"));
    rotulo(160, passo, "Saída:");
    d.addField({200, passo, 70, h}, QStringLiteral("ISE_DATA_SAIDA"), QStringLiteral("dd/mm/yyyy"));
    rotulo(290, passo, "Tempo:");
    d.addField({350, passo, w - 350, h}, QStringLiteral("ISE_TEMPO_TRABALHANDO"));
    rotulo(22, 2 * passo, "Cargo:");
    d.addField({82, 2 * passo, 200, h}, QStringLiteral("ISE_CARGO"));
    rotulo(290, 2 * passo, "Salário:");
    d.addField({350, 2 * passo, 90, h}, QStringLiteral("ISE_SALARIO"), QStringLiteral(",0.00"));
    rotulo(22, 3 * passo, "Motivo Saída:");
    d.addField({82, 3 * passo, w - 82, h}, QStringLiteral("ISE_MOTIVO_SAIDA"));
    d.addLine(4 * passo + 2);
    d.height = 4 * passo + 6;

    // Summary: what the company wants to know besides.
    report::Band& r = l.summary;
    double ys = 4;
    r.addLabel({0, ys, w, 13}, QStringLiteral("Dados Complementares:")).setBold().setPointSize(10);
    r.addLine(ys + 14);
    ys += 18;
    const double estatura = s.value(QStringLiteral("ESTATURA")).toDouble();
    const QString textoEstatura =
        s.value(QStringLiteral("ESTATURA")).isNull() ? QString() : QString::number(estatura, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    const auto par = [&](double x, const QString& rot, const QString& valor, double largura) {
        const double lr = rot.size() * 4.6 + 4;
        r.addLabel({x, ys, lr, h}, rot).setBold();
        r.addLabel({x + lr, ys, largura - lr, h}, valor);
    };
    par(0, QStringLiteral("Cargo pretendido: "), t(s, "CARGO_PRETENDIDO"), 280);
    par(280, QStringLiteral("Pref. Turno: "), t(s, "PREFERENCIA_TURNO"), w - 280);
    ys += passo;
    par(0, QStringLiteral("Estatura: "), textoEstatura, 140);
    par(140, QStringLiteral("Porte: "), t(s, "PORTE"), w - 140);
    ys += passo;
    r.addLabel({0, ys, 80, h}, QStringLiteral("Impressão: ")).setBold();
    r.addLabel({80, ys, w - 80, h}, t(s, "IMPRESSAO")).setWordWrap();
    r.height = ys + passo;
    CarimbarCodigoTelaRelatorio(l);
}

bool ImprimirSolicitacaoEmprego(QWidget* dono)
{
    AbrirParametrosEmpresa();
    const QList<QVariantMap> linhas = LinhasSolicitacaoEmprego(EmpresaAtual, NumeroDocumento);
    if (linhas.isEmpty()) {
        MensagemAtencao(MensagemFichaInexistente);
        return false;
    }
    PerguntarDestinoRelatorio(true, false, dono);
    if (DestinoImpressao < 1 || DestinoImpressao > 3)
        return false;
    if (ImpressaoDos == 2) {
        const QStringList valores = ValoresSolicitacaoEmprego(linhas.first());
        AbrirBarraProgresso(0, QStringLiteral("Imprimindo Solicitação de Emprego..."), true);
        const auto fechar = [] {
            if (frmbarra_progresso)
                frmbarra_progresso->fechar();
        };
        const bool impresso =
            ImprimirDocumentoTexto(CaminhoModeloServidor(QStringLiteral("docs/solicitacao_emprego.kvp")),
                                   PortaImpressora1, [&valores] { DefinirValoresImpressao(valores); }, ModoImpressaoTexto{},
                                   fechar);
        fechar();
        return impresso;
    }
    LayoutSolicitacaoEmprego layout(linhas, HojeEstacao());
    layout.relatorio().setPaperCode(TipoPapel);
    const bool saiu = SaidaRelatorio(layout.relatorio(), DestinoImpressao, dono);
    report::closeAllPreviews();
    return saiu;
}

#include "products/expressao.h"

#include <QVector>

#include <cmath>

ErroExpressao::ErroExpressao(int posicao, const QString& motivo)
    : std::runtime_error((posicao > 0 ? QStringLiteral("%1 (posição %2)").arg(motivo).arg(posicao) : motivo)
                             .toStdString()),
      posicao_(posicao),
      motivo_(motivo)
{
}

namespace {

// Nesting beyond this is refused rather than risking the stack on a pasted
// text; real formulas stay far below it.
constexpr int ProfundidadeMaximaExpressao = 200;

// Whole operands of DIV and MOD: what a double holds exactly.
constexpr double MaiorInteiroExpressao = 9007199254740992.0;

class LeitorExpressao {
public:
    explicit LeitorExpressao(const QString& texto)
    {
        // The text without blanks, each character keeping its place in the
        // original for the error messages.
        for (int i = 0; i < texto.size(); ++i) {
            if (texto.at(i) == QLatin1Char(' '))
                continue;
            caracteres_.append(texto.at(i));
            posicoes_.append(i + 1);
        }
        fimTexto_ = texto.size() + 1;
    }

    double Ler()
    {
        if (caracteres_.isEmpty())
            return 0.0;
        const double valor = AvaliarSoma();
        if (!Fim()) {
            const QChar c = Atual();
            if (c == QLatin1Char(')'))
                throw ErroExpressao(Posicao(), QStringLiteral("Parêntese \")\" sem o \"(\" correspondente."));
            if (c != QLatin1Char('(') && c != QLatin1Char('.') && c != QLatin1Char(','))
                throw ErroExpressao(Posicao(), QStringLiteral("Caractere inválido \"%1\".").arg(c));
            throw ErroExpressao(Posicao(), QStringLiteral("Caractere inesperado \"%1\" após a expressão.").arg(Atual()));
        }
        return valor;
    }

private:
    QVector<QChar> caracteres_;
    QVector<int> posicoes_;
    int indice_ = 0;
    int fimTexto_ = 1;
    int profundidade_ = 0;

    bool Fim() const { return indice_ >= caracteres_.size(); }
    QChar Atual() const { return Fim() ? QChar() : caracteres_.at(indice_); }
    int Posicao() const { return Fim() ? fimTexto_ : posicoes_.at(indice_); }

    bool Palavra(const char* palavra) const
    {
        const QString alvo = QString::fromLatin1(palavra);
        if (indice_ + alvo.size() > caracteres_.size())
            return false;
        for (int i = 0; i < alvo.size(); ++i) {
            if (caracteres_.at(indice_ + i).toUpper() != alvo.at(i))
                return false;
        }
        return true;
    }

    static double Conferido(double valor, int posicao)
    {
        if (!std::isfinite(valor))
            throw ErroExpressao(posicao, QStringLiteral("Resultado fora dos limites numéricos."));
        return valor;
    }

    double AvaliarSoma()
    {
        double valor = AvaliarTermo();
        while (!Fim() && (Atual() == QLatin1Char('+') || Atual() == QLatin1Char('-'))) {
            const bool soma = Atual() == QLatin1Char('+');
            const int posicao = Posicao();
            ++indice_;
            const double direita = AvaliarTermo();
            valor = Conferido(soma ? valor + direita : valor - direita, posicao);
        }
        return valor;
    }

    double AvaliarTermo()
    {
        double valor = AvaliarDivisaoInteira();
        while (!Fim() && (Atual() == QLatin1Char('*') || Atual() == QLatin1Char('/'))) {
            const bool produto = Atual() == QLatin1Char('*');
            const int posicao = Posicao();
            ++indice_;
            const double direita = AvaliarDivisaoInteira();
            if (!produto && direita == 0.0)
                throw ErroExpressao(posicao, QStringLiteral("Divisão por zero."));
            valor = Conferido(produto ? valor * direita : valor / direita, posicao);
        }
        return valor;
    }

    static qint64 Inteiro(double valor, int posicao)
    {
        if (valor != std::trunc(valor) || std::fabs(valor) > MaiorInteiroExpressao)
            throw ErroExpressao(posicao, QStringLiteral("DIV e MOD aceitam apenas números inteiros."));
        return static_cast<qint64>(valor);
    }

    double AvaliarDivisaoInteira()
    {
        double valor = AvaliarFator();
        while (!Fim() && (Palavra("DIV") || Palavra("MOD"))) {
            const bool quociente = Palavra("DIV");
            const int posicao = Posicao();
            indice_ += 3;
            const double direita = AvaliarFator();
            const qint64 a = Inteiro(valor, posicao);
            const qint64 b = Inteiro(direita, posicao);
            if (b == 0)
                throw ErroExpressao(posicao, QStringLiteral("Divisão por zero."));
            // Truncated, as integer division is: the remainder keeps the
            // dividend's sign.
            valor = static_cast<double>(quociente ? a / b : a % b);
        }
        return valor;
    }

    double AvaliarFator()
    {
        if (Fim())
            throw ErroExpressao(Posicao(), QStringLiteral("Expressão incompleta: falta um valor no final."));
        if (++profundidade_ > ProfundidadeMaximaExpressao)
            throw ErroExpressao(Posicao(), QStringLiteral("Expressão aninhada demais."));
        double valor = 0.0;
        const QChar c = Atual();
        if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
            ++indice_;
            valor = AvaliarFator();
            if (c == QLatin1Char('-'))
                valor = -valor;
        } else if (c == QLatin1Char('(')) {
            const int abertura = Posicao();
            ++indice_;
            if (!Fim() && Atual() == QLatin1Char(')'))
                throw ErroExpressao(abertura, QStringLiteral("Parênteses vazios."));
            valor = AvaliarSoma();
            if (Fim() || Atual() != QLatin1Char(')'))
                throw ErroExpressao(abertura, QStringLiteral("Falta o \")\" que fecha este parêntese."));
            ++indice_;
        } else if (c.isDigit() && c.unicode() < 128) {
            valor = LerNumero();
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            throw ErroExpressao(Posicao(), QStringLiteral("Número sem algarismo antes do separador decimal."));
        } else if (c == QLatin1Char(')')) {
            throw ErroExpressao(Posicao(), QStringLiteral("Falta um valor antes do \")\"."));
        } else if (c == QLatin1Char('*') || c == QLatin1Char('/') || Palavra("DIV") || Palavra("MOD")) {
            throw ErroExpressao(Posicao(), QStringLiteral("Falta um valor antes do operador."));
        } else {
            throw ErroExpressao(Posicao(), QStringLiteral("Caractere inválido \"%1\".").arg(c));
        }
        --profundidade_;
        return valor;
    }

    // ConverterTextoNumero: digits, at most one "," or "." with digits after.
    double LerNumero()
    {
        const int inicio = Posicao();
        QString numero;
        int separadores = 0;
        while (!Fim()) {
            const QChar c = Atual();
            if (c.isDigit() && c.unicode() < 128) {
                numero.append(c);
            } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
                ++separadores;
                numero.append(QLatin1Char('.'));
            } else {
                break;
            }
            ++indice_;
        }
        if (separadores > 1)
            throw ErroExpressao(inicio, QStringLiteral("Número com mais de um separador decimal."));
        if (numero.endsWith(QLatin1Char('.')))
            throw ErroExpressao(inicio, QStringLiteral("Número sem algarismo após o separador decimal."));
        bool ok = false;
        const double valor = numero.toDouble(&ok);
        if (!ok || !std::isfinite(valor))
            throw ErroExpressao(inicio, QStringLiteral("Número fora dos limites numéricos."));
        return valor;
    }
};

// "-0.000" and "-0" read as a negative nothing: written without the sign.
QString SemSinalNoZero(QString texto)
{
    if (texto.startsWith(QLatin1Char('-'))) {
        bool soZeros = true;
        for (int i = 1; i < texto.size(); ++i) {
            const QChar c = texto.at(i);
            if (c != QLatin1Char('0') && c != QLatin1Char('.') && c != QLatin1Char(','))
                soZeros = false;
        }
        if (soZeros)
            texto.remove(0, 1);
    }
    return texto;
}

} // namespace

double ValorExpressao(const QString& texto)
{
    return LeitorExpressao(texto).Ler();
}

QString FormatarNumeroDecimais(double valor, int decimais)
{
    return SemSinalNoZero(QString::number(valor, 'f', decimais < 0 ? 0 : decimais));
}

QString CalcularExpressao(const QString& texto, int decimais)
{
    return FormatarNumeroDecimais(ValorExpressao(texto), decimais);
}

QString AvaliarExpressao(const QString& texto)
{
    QString resultado = QString::number(ValorExpressao(texto), 'g', 15);
    resultado.replace(QLatin1Char('.'), QLatin1Char(','));
    return SemSinalNoZero(resultado);
}

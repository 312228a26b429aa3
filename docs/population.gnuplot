# Height against hip girth of a generated population, coloured by the gender slider.
# gnuplot -e "table='out/figures.csv'; picture='docs/population.png'" docs/population.gnuplot
if (!exists("table")) table = "figures.csv"
if (!exists("picture")) picture = "population.png"
set datafile separator ","
set datafile columnheaders
set terminal pngcairo size 900,650 font ",11"
set output picture
set title "Generated figures: height against hip girth (colour: gender slider, 0 female to 1 male)"
set xlabel "hip girth (cm)"
set ylabel "height (cm)"
set cblabel "gender"
set palette defined (0 "#c0392b", 0.5 "#8e44ad", 1 "#2471a3")
set grid
unset key
plot table using (column("hip")):(column("high")):(column("gender")) with points pt 7 ps 0.8 palette
